// The page around the game: the canvas and its whole-factor enlargement, the keys and the
// on-screen buttons, the sound output, the reports the game sends, and replays named in the
// page's address (?movie=NAME.movie[&start-level=N][&stop=P][&fast=1]).
'use strict';

(function () {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;
  // The keys the game reads, as SDL numbers them.
  const KEY_CODES = {
    ArrowUp: 273, ArrowDown: 274, ArrowRight: 275, ArrowLeft: 276,
    ' ': 32, Spacebar: 32, Tab: 9, Escape: 27, Esc: 27,
  };
  const KEY_DOWN = 1;
  const BEST_SCORE_KEY = 'eggrun.bestScore';
  const BEST_SCORE_FILE = '/best-score';
  const KEY_UP = 2;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const layout = document.getElementById('layout');
  const controlsPanel = document.getElementById('controls');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const againButton = document.getElementById('again');

  function showNotice(text, isError, offerAgain) {
    noticeText.textContent = text;
    notice.classList.toggle('error', isError);
    againButton.hidden = !offerAgain;
    notice.hidden = false;
  }
  againButton.addEventListener('click', () => window.location.reload());

  // The canvas at the largest whole factor that fits beside (or, on a narrow window, under)
  // the controls; the browser enlarges it with sharp pixels.
  function fitScreen() {
    const narrow = window.innerWidth < window.innerHeight * 1.2;
    layout.classList.toggle('narrow', narrow);
    const panel = controlsPanel.getBoundingClientRect();
    const room = 32;
    const width = window.innerWidth - room - (narrow ? 0 : panel.width + 16);
    const height = window.innerHeight - room - (narrow ? panel.height + 16 : 0);
    const factor = Math.max(1, Math.floor(Math.min(width / SCREEN_WIDTH, height / SCREEN_HEIGHT)));
    canvas.style.width = SCREEN_WIDTH * factor + 'px';
    canvas.style.height = SCREEN_HEIGHT * factor + 'px';
  }
  window.addEventListener('resize', fitScreen);

  // The screen as the game last flipped it: painted onto the canvas, its palette indices kept
  // for tests to read, the time of the first frame noted.
  const screen = {
    indices: null,
    width: 0,
    height: 0,
    firstFrameMs: null,
    frames: 0,
    put(colours, indices, width, height) {
      const image = new ImageData(new Uint8ClampedArray(colours), width, height);
      context.putImageData(image, 0, 0);
      this.indices = new Uint8Array(indices);
      this.width = width;
      this.height = height;
      this.frames += 1;
      if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    },
  };
  window.eggrunScreen = screen;

  // Sound: the game's mixer hands over blocks of 16-bit samples; they play through a Web Audio
  // graph that starts with the first key or touch. Until then blocks are dropped.
  const sound = {
    context: null,
    queue: [],
    queued: 0,
    position: 0,
    channels: 2,
    node: null,
    framesPlayed: 0,
    loudFrames: 0,
    start(rate) {
      if (this.context === null) {
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        try {
          this.context = new AudioContextClass({sampleRate: rate});
        } catch (error) {
          this.context = new AudioContextClass();
        }
        const node = this.context.createScriptProcessor(512, 0, 2);
        node.onaudioprocess = (event) => this.play(event.outputBuffer);
        node.connect(this.context.destination);
        // Kept: a processing node nothing refers to may be collected and fall silent.
        this.node = node;
      }
      if (this.context.state === 'suspended') this.context.resume();
    },
    queue16(samples, channels, rate) {
      this.rate = rate;
      if (this.context === null || this.context.state !== 'running') return;
      this.channels = channels;
      this.queue.push(Float32Array.from(samples, (value) => value / 32768));
      this.queued += samples.length / channels;
      // Never more than a quarter of a second behind the game.
      while (this.queued > rate / 4 && this.queue.length > 1) {
        this.queued -= this.queue.shift().length / channels;
        this.position = 0;
      }
    },
    // Fills one output buffer from the queue. A browser that would not open the context at the
    // mixer's rate plays at its own; each output frame then takes the nearest mixed frame.
    play(output) {
      const left = output.getChannelData(0);
      const right = output.getChannelData(1);
      const channels = this.channels;
      const step = (this.rate || this.context.sampleRate) / this.context.sampleRate;
      for (let i = 0; i < left.length; ++i) {
        if (this.queue.length === 0) {
          left[i] = 0;
          right[i] = 0;
          continue;
        }
        const block = this.queue[0];
        const frame = Math.floor(this.position) * channels;
        const l = block[frame];
        const r = channels > 1 ? block[frame + 1] : l;
        left[i] = l;
        right[i] = r;
        if (Math.abs(l) > 0.01 || Math.abs(r) > 0.01) this.loudFrames += 1;
        this.position += step;
        const frames = block.length / channels;
        if (this.position >= frames) {
          this.position -= frames;
          this.queued -= frames;
          this.queue.shift();
        }
      }
      this.framesPlayed += left.length;
    },
  };
  window.eggrunSound = {
    queue: (samples, channels, rate) => sound.queue16(samples, channels, rate),
    start: () => sound.start(sound.rate || 11025),
    get state() { return sound.context ? sound.context.state : 'none'; },
    get framesPlayed() { return sound.framesPlayed; },
    get loudFrames() { return sound.loudFrames; },
  };

  // Keys and on-screen buttons, collected until the game's next pass takes them.
  const pendingKeys = [];
  const heldKeys = new Set();
  let replaying = false;
  function press(code) {
    window.eggrunSound.start();
    if (replaying || heldKeys.has(code)) return;
    heldKeys.add(code);
    pendingKeys.push(KEY_DOWN << 16 | code);
  }
  function release(code) {
    if (!heldKeys.has(code)) return;
    heldKeys.delete(code);
    pendingKeys.push(KEY_UP << 16 | code);
  }
  window.eggrunKeys = {take: () => (pendingKeys.length > 0 ? pendingKeys.shift() : -1)};

  window.addEventListener('keydown', (event) => {
    window.eggrunSound.start();
    const code = KEY_CODES[event.key];
    if (code === undefined) return;
    // Arrows and space never scroll the page; TAB never moves the focus.
    event.preventDefault();
    if (!event.repeat) press(code);
  });
  window.addEventListener('keyup', (event) => {
    const code = KEY_CODES[event.key];
    if (code === undefined) return;
    event.preventDefault();
    release(code);
  });
  // Keys let go while the page was in the background would stay held.
  window.addEventListener('blur', () => Array.from(heldKeys).forEach(release));

  function useTouch() { document.body.classList.add('touch'); fitScreen(); }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) useTouch();
  window.addEventListener('touchstart', useTouch, {once: true, passive: true});
  document.addEventListener('pointerdown', () => window.eggrunSound.start());
  for (const button of document.querySelectorAll('#pad button')) {
    const code = Number(button.dataset.key);
    const down = (event) => {
      event.preventDefault();
      if (event.pointerId !== undefined) button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      press(code);
    };
    const up = (event) => {
      event.preventDefault();
      button.classList.remove('held');
      release(code);
    };
    button.addEventListener('pointerdown', down);
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // What the game reports.
  const run = {passes: 0, state: 0, runnerX: 0, runnerY: 0, ended: null, error: null, replay: null};
  window.eggrunPage = {
    run,
    pass(pass, state, runnerX, runnerY) {
      run.passes = pass + 1;
      run.state = state;
      run.runnerX = runnerX;
      run.runnerY = runnerY;
    },
    ended(how) {
      run.ended = how;
      statusLine.textContent = 'The game has ended.';
      showNotice('The game has ended.', false, true);
    },
    error(message) {
      // A start-up failure prints its cause (which picture, what is wrong) before it reports.
      if (message.startsWith('the game could not start') && errorLines.length > 0) {
        message += ': ' + errorLines[errorLines.length - 1];
      }
      // The game reads the movie under a name of its own; the player knows it by the address's.
      const movieFault = 'the movie does not play: ';
      if (movieName !== null && message.startsWith(movieFault)) {
        message = 'the movie ' + movieName + ' does not play: ' + message.slice(movieFault.length);
      }
      run.error = message;
      statusLine.textContent = 'Stopped by an error.';
      showNotice(message, true, false);
    },
    // The best score lives in the browser's local storage as the game's file holds it; the
    // game checks it when it reads it back (a damaged one counts as missing).
    keepBestScore(text) {
      try {
        window.localStorage.setItem(BEST_SCORE_KEY, text);
      } catch (error) {
        console.warn('eggrun: the best score cannot be kept here: ' + error.message);
      }
    },
    replayDone(passesRun, stateLine) {
      run.replay = {passes: passesRun, stateLine};
      statusLine.textContent = replayTitle + ': ' + passesRun + ' passes played.';
    },
  };

  // What the game printed on its error output, for the page's messages and for tests.
  const errorLines = [];
  window.eggrunPage.printed = errorLines;

  // A replay named in the address: a movie from the page's own movies/ folder, nothing else.
  const query = new URLSearchParams(window.location.search);
  const movieName = query.get('movie');
  let replayTitle = '';
  const moduleArguments = [];
  let problem = null;
  function wholeNumber(name) {
    const text = query.get(name);
    if (text === null) return null;
    if (!/^[0-9]{1,9}$/.test(text)) {
      problem = name + ' must be a whole number, not "' + text + '"';
      return null;
    }
    return Number(text);
  }
  if (movieName !== null) {
    replaying = true;
    if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(movieName) || movieName.includes('..')) {
      problem = 'the movie must be a file name from this page\'s movies folder, not "' + movieName + '"';
    }
    const startLevel = wholeNumber('start-level');
    const stop = wholeNumber('stop');
    moduleArguments.push('--replay', '/replay.movie');
    if (startLevel !== null) moduleArguments.push('--start-level', String(startLevel));
    if (stop !== null) moduleArguments.push('--passes', String(stop + 1));
    if (query.get('fast') === '1') moduleArguments.push('--fast');
    replayTitle = 'Replay of ' + movieName + (stop !== null ? ' to pass ' + stop : '');
  }

  window.Module = {
    arguments: moduleArguments,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => { errorLines.push(text); console.warn(text); },
    onAbort: (what) => window.eggrunPage.error('the game stopped: ' + what),
  };

  function startGame(movieText) {
    if (movieText !== null) {
      window.Module.preRun = [() => window.Module.FS.writeFile('/replay.movie', movieText)];
    } else {
      let kept = null;
      try {
        kept = window.localStorage.getItem(BEST_SCORE_KEY);
      } catch (error) {
        kept = null;
      }
      if (kept !== null) window.Module.preRun = [() => window.Module.FS.writeFile(BEST_SCORE_FILE, kept)];
    }
    statusLine.textContent = movieText !== null ? replayTitle : 'Press TAB (or Start) to play.';
    const script = document.createElement('script');
    script.src = 'eggrun.js';
    script.onerror = () => window.eggrunPage.error('eggrun.js could not be loaded');
    document.body.appendChild(script);
  }

  fitScreen();
  if (problem !== null) {
    window.eggrunPage.error(problem);
  } else if (movieName !== null) {
    fetch('movies/' + encodeURIComponent(movieName))
      .then((response) => {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.text();
      })
      .then(startGame, (error) => window.eggrunPage.error('the movie ' + movieName + ' could not be loaded (' + error.message + ')'));
  } else {
    startGame(null);
  }
})();
