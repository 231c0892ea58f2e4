// The page around the game: the canvas and its whole-factor enlargement, the keys, the
// on-screen buttons and the pads, the sound output, the reports the game sends, the game's
// recording kept, saved and sent as a link, movies opened from a file or a link, replays
// named in the page's address (?movie=NAME.movie[&start-level=N][&stop=P][&fast=1]), and level
// packs from the page's levels/ folder (?levels=NAME.pack), the player's disk or the level
// editor, proven sound by the game's own code before they are played.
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
  const KEY_UP = 2;
  const BEST_SCORE_KEY = 'eggrun.bestScore';
  const BEST_SCORE_FILE = '/best-score';
  // The game being played, kept in local storage as its movie so far.
  const MOVIE_KEY = 'eggrun.movie';
  // A movie handed from this page to the next load of it, which replays it.
  const OPEN_KEY = 'eggrun.open';
  const MOVIE_FILE = '/replay.movie';
  // The movie so far is kept at most this often while playing (and whenever the page is
  // hidden or closed).
  const KEEP_EVERY_MS = 1000;
  // The page's memory is fixed: a movie larger than this is refused (it would hold some
  // hours of play).
  const MOST_MOVIE_BYTES = 1024 * 1024;
  const LINK_PREFIX = '#movie=';
  const PAD_BUTTONS = 17;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const layout = document.getElementById('layout');
  const screenBox = document.getElementById('screen-box');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const againButton = document.getElementById('again');
  const saveButton = document.getElementById('save');
  const openButton = document.getElementById('open');
  const openFile = document.getElementById('open-file');
  const linkButton = document.getElementById('link');
  const saveLastButton = document.getElementById('save-last');
  const openPackButton = document.getElementById('open-pack');
  const openPackFile = document.getElementById('open-pack-file');
  const builtInButton = document.getElementById('built-in');
  const heading = document.getElementById('heading');
  const packReport = document.getElementById('pack-report');
  const packVerdict = document.getElementById('pack-verdict');
  const packBreaches = document.getElementById('pack-breaches');
  const fullscreenButton = document.getElementById('fullscreen');
  const message = document.getElementById('message');
  const linkBox = document.getElementById('link-box');
  const linkText = document.getElementById('link-text');

  // What the page does this time: 'play', 'replay' (a movie opened or sent as a link, played
  // as the desktop's --replay plays it) or 'events' (a movie of movies/ named in the address,
  // played as the headless runner plays it).
  let mode = 'play';
  // The movie a replay plays, and what the player knows it by.
  let movieText = null;
  let movieTitle = '';

  function showNotice(text, isError, offer) {
    noticeText.textContent = text;
    notice.classList.toggle('error', isError);
    againButton.hidden = !offer;
    if (offer) againButton.textContent = offer;
    notice.hidden = false;
  }
  // Play again after the game ended; play after a replay or a bad link: the page afresh,
  // without the movie.
  againButton.addEventListener('click', () => {
    if (mode === 'play') window.location.reload();
    else window.location.assign(window.location.pathname + packQuery());
  });

  // A line beside the game that leaves it undisturbed: what went wrong opening a movie, or
  // where a link went.
  function showMessage(text, isNote) {
    message.textContent = text;
    message.classList.toggle('note', !!isNote);
    message.hidden = false;
  }

  // The canvas at the largest whole factor of device pixels that fits the room the other
  // parts leave it; the browser enlarges it with sharp pixels.
  function fitScreen() {
    const touch = document.body.classList.contains('touch');
    layout.classList.toggle('narrow', !touch && window.innerWidth < window.innerHeight * 1.2);
    layout.classList.toggle('wide', window.innerWidth > window.innerHeight);
    const room = screenBox.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(room.width * ratio / SCREEN_WIDTH, room.height * ratio / SCREEN_HEIGHT)));
    canvas.style.width = SCREEN_WIDTH * factor / ratio + 'px';
    canvas.style.height = SCREEN_HEIGHT * factor / ratio + 'px';
    screen.factor = factor;
  }
  window.addEventListener('resize', fitScreen);
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fitScreen();
  });
  if (document.fullscreenEnabled) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener('click', () => {
      const asked = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      asked.catch((error) => showMessage('Full screen is not allowed here: ' + error.message));
    });
  }

  // The screen as the game last flipped it: painted onto the canvas, its palette indices kept
  // for tests to read, the time of the first frame noted.
  const screen = {
    indices: null,
    width: 0,
    height: 0,
    firstFrameMs: null,
    frames: 0,
    factor: 1,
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
  // graph that starts with the first key or touch. Until then blocks are dropped. A hidden
  // page stops the graph; the game stops mixing meanwhile (web/page.cpp).
  const sound = {
    context: null,
    queue: [],
    queued: 0,
    position: 0,
    channels: 2,
    node: null,
    framesPlayed: 0,
    loudFrames: 0,
    blocks: 0,
    start(rate) {
      if (document.hidden) return;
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
    // Silence while the page is hidden: what was queued is dropped, the graph stops.
    hold() {
      this.queue = [];
      this.queued = 0;
      this.position = 0;
      if (this.context !== null && this.context.state === 'running') this.context.suspend();
    },
    resume() {
      if (this.context !== null && this.context.state === 'suspended') this.context.resume();
    },
    queue16(samples, channels, rate) {
      this.rate = rate;
      this.blocks += 1;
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
    get blocks() { return sound.blocks; },
  };

  // Keys and on-screen buttons, collected until the game's next pass takes them.
  const pendingKeys = [];
  const heldKeys = new Set();
  function press(code) {
    window.eggrunSound.start();
    if (mode === 'events' || heldKeys.has(code)) return;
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
    // Keys typed into the link's box are the box's.
    if (code === undefined || event.target === linkText) return;
    // Arrows and space never scroll the page; TAB never moves the focus.
    event.preventDefault();
    if (!event.repeat) press(code);
  });
  window.addEventListener('keyup', (event) => {
    const code = KEY_CODES[event.key];
    if (code === undefined || event.target === linkText) return;
    event.preventDefault();
    release(code);
  });
  // Keys let go while the page was in the background would stay held.
  window.addEventListener('blur', () => Array.from(heldKeys).forEach(release));

  function useTouch() { document.body.classList.add('touch'); fitScreen(); }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) document.body.classList.add('touch');
  window.addEventListener('touchstart', useTouch, {once: true, passive: true});
  document.addEventListener('pointerdown', () => window.eggrunSound.start());
  for (const button of document.querySelectorAll('.pad button')) {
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

  // Pads: the game reads the first connected pad of the standard layout once a pass
  // (web/page.cpp turns it into the handheld's buttons); a pad connected later is found then.
  window.eggrunPads = {
    read() {
      if (!navigator.getGamepads) return null;
      let pads;
      try {
        pads = navigator.getGamepads();
      } catch (error) {
        return null;
      }
      for (const pad of pads) {
        if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
        let buttons = 0;
        for (let i = 0; i < PAD_BUTTONS && i < pad.buttons.length; ++i) {
          if (pad.buttons[i].pressed) buttons |= 1 << i;
        }
        const axis = (i) => Math.max(-32767, Math.min(32767, Math.round((pad.axes[i] || 0) * 32767)));
        return {buttons, across: axis(0), down: axis(1)};
      }
      return null;
    },
  };

  // What the game reports.
  const run = {passes: 0, state: 0, runnerX: 0, runnerY: 0, ended: null, error: null, replay: null, warning: null};
  window.eggrunPage = {
    run,
    pass(pass, state, runnerX, runnerY) {
      if (mode === 'play') eggrunScores.passed(state, currentMovie);
      run.passes = pass + 1;
      run.state = state;
      run.runnerX = runnerX;
      run.runnerY = runnerY;
    },
    ended(how) {
      run.ended = how;
      keepMovie(true);
      // A layout tried from the level editor: quitting on the title goes back to it.
      if (pack !== null && pack.from === 'editor' && mode === 'play') {
        window.location.assign('editor.html');
        return;
      }
      statusLine.textContent = 'The game has ended.';
      showNotice('The game has ended.', false, 'Play again');
    },
    error(text) {
      // A start-up failure prints its cause (which picture, what is wrong) before it reports.
      if (text.startsWith('the game could not start') && errorLines.length > 0) {
        text += ': ' + errorLines[errorLines.length - 1];
      }
      text = packWords(text);
      // The game reads the movie under a name of its own; the player knows it by another.
      const movieFault = 'the movie does not play: ';
      if (movieTitle !== '' && text.startsWith(movieFault)) {
        text = 'the movie ' + movieTitle + ' does not play: ' + text.slice(movieFault.length);
      }
      run.error = text;
      statusLine.textContent = 'Stopped by an error.';
      showNotice(text, true, mode === 'replay' ? 'Play' : null);
    },
    warning(text) {
      run.warning = text;
      showMessage('The movie ' + movieTitle + ': ' + text, true);
    },
    // The best score lives in the browser's local storage as the game's file holds it; the
    // game checks it when it reads it back (a damaged one counts as missing).
    keepBestScore(text) {
      try {
        window.localStorage.setItem(bestScoreKey(), text);
      } catch (error) {
        console.warn('eggrun: the best score cannot be kept here: ' + error.message);
      }
    },
    replayDone(passesRun, stateLine) {
      run.replay = {passes: passesRun, stateLine};
      statusLine.textContent = 'Replay of ' + movieTitle + ': ' + passesRun + ' passes played.';
      if (mode === 'replay') showNotice('The replay of ' + movieTitle + ' has ended after ' + passesRun + ' passes.', false, 'Play');
    },
  };

  // What the game printed on its error output, for the page's messages and for tests.
  const errorLines = [];
  window.eggrunPage.printed = errorLines;

  // ---- The game's movie: kept, saved, opened, sent as a link ----

  let gameReady = false;
  let gameFailed = false;

  // The movie of this page's game: the recording so far while playing (with an end line for
  // where the game stands), the movie itself in a replay.
  function currentMovie() {
    if (mode !== 'play') return movieText;
    if (!gameReady || gameFailed) return null;
    // The game's functions are called straight: ccall takes a call made while the game sleeps
    // for one that went to sleep itself, and answers with a promise.
    return window.Module.UTF8ToString(window.Module._pageRecordedMovie());
  }

  // eggrun-YYYYMMDD-HHMMSS.movie at the given time, as the player's clock reads it.
  function movieFileName(time) {
    const two = (n) => String(n).padStart(2, '0');
    return 'eggrun-' + time.getFullYear() + two(time.getMonth() + 1) + two(time.getDate()) + '-' +
      two(time.getHours()) + two(time.getMinutes()) + two(time.getSeconds()) + '.movie';
  }

  saveButton.addEventListener('click', () => {
    const text = currentMovie();
    if (text !== null) eggrunShared.download(text, movieFileName(new Date()));
  });

  // The game played on this page is kept in local storage once it holds an event, so that
  // nothing is lost when the page is closed; the next visit offers it.
  let keptPasses = -1;
  function keepMovie(always) {
    if (mode !== 'play' || !gameReady || gameFailed || (run.passes === keptPasses && always !== true)) return;
    if (window.Module._pageRecordedEvents() === 0) return;
    keptPasses = run.passes;
    try {
      window.localStorage.setItem(MOVIE_KEY, JSON.stringify({text: currentMovie(), savedAt: Date.now()}));
    } catch (error) {
      console.warn('eggrun: the game cannot be kept here: ' + error.message);
    }
  }
  setInterval(keepMovie, KEEP_EVERY_MS);
  window.addEventListener('pagehide', () => keepMovie());

  // The game kept by the last visit, read before this one's replaces it.
  function offerLastGame() {
    let last = null;
    try {
      last = JSON.parse(window.localStorage.getItem(MOVIE_KEY));
    } catch (error) {
      last = null;
    }
    if (!last || typeof last.text !== 'string' || typeof last.savedAt !== 'number') return;
    saveLastButton.hidden = false;
    saveLastButton.title = 'kept ' + new Date(last.savedAt).toLocaleString();
    saveLastButton.addEventListener('click', () => eggrunShared.download(last.text, movieFileName(new Date(last.savedAt))));
  }

  // Reads a movie's text with the game's own reader in the running game, which it leaves as it
  // is: "" when it plays, what is wrong otherwise, null when no game is there to ask.
  function checkMovie(text) {
    if (!gameReady || gameFailed) return null;
    const module = window.Module;
    const size = module.lengthBytesUTF8(text) + 1;
    const place = module._malloc(size);
    if (!place) return 'the page has no room for it';
    module.stringToUTF8(text, place, size);
    const fault = module.UTF8ToString(module._pageCheckMovie(place));
    module._free(place);
    return fault;
  }

  // Replays a movie in a fresh load of the page, as a new program, once the game here has
  // read it: one that does not play is refused with its line and fault, and the game goes on.
  function openMovie(name, text) {
    if (text.length > MOST_MOVIE_BYTES) {
      showMessage('The movie ' + name + ' is too large for the page (' + text.length + ' bytes; at most ' + MOST_MOVIE_BYTES + ').');
      return;
    }
    const fault = checkMovie(text);
    if (fault) {
      run.openError = 'the movie ' + name + ' does not play: ' + packWords(fault);
      showMessage(run.openError);
      return;
    }
    try {
      window.sessionStorage.setItem(OPEN_KEY, JSON.stringify({name, text}));
    } catch (error) {
      showMessage('The movie ' + name + ' cannot be handed to the page here: ' + error.message);
      return;
    }
    keepMovie();
    window.location.assign(window.location.pathname + packQuery());
  }

  function openChosenFile(file) {
    if (!file) return;
    if (file.size > MOST_MOVIE_BYTES) {
      showMessage('The movie ' + file.name + ' is too large for the page (' + file.size + ' bytes; at most ' + MOST_MOVIE_BYTES + ').');
      return;
    }
    file.text().then((text) => openMovie(file.name, text),
      (error) => showMessage('The movie ' + file.name + ' could not be read: ' + error.message));
  }
  openButton.addEventListener('click', () => openFile.click());
  openFile.addEventListener('change', () => {
    openChosenFile(openFile.files[0]);
    openFile.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) openChosenFile(event.dataTransfer.files[0]);
  });

  // A game sent as a link: the page's address with the movie packed into its fragment.
  async function movieLink(text) {
    return window.location.origin + window.location.pathname + LINK_PREFIX + await eggrunShared.linkData(text);
  }

  // The movie a link's fragment carries; throws with what is wrong for a damaged or cut link.
  function linkMovie(fragment) { return eggrunShared.linkText(fragment.slice(LINK_PREFIX.length), 'movie', MOST_MOVIE_BYTES); }

  if (typeof CompressionStream === 'undefined') {
    linkButton.title = 'this browser cannot compress a movie';
  }
  linkButton.addEventListener('click', () => {
    const text = currentMovie();
    if (text === null || typeof CompressionStream === 'undefined') return;
    movieLink(text).then((link) => {
      run.link = link;
      linkText.value = link;
      linkBox.hidden = false;
      const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
      copied.then(() => showMessage('The link is copied (' + link.length + ' characters).', true),
        () => {
          showMessage('Copy the link from the box below (' + link.length + ' characters).', true);
          linkText.select();
        });
    }, (error) => showMessage('No link could be made: ' + error.message));
  });
  // A link pasted into the address of this very page changes only the fragment.
  window.addEventListener('hashchange', () => {
    if (window.location.hash.startsWith(LINK_PREFIX) || window.location.hash.startsWith(eggrunShared.PACK_LINK_PREFIX)) window.location.reload();
  });
  window.eggrunPage.movieLink = movieLink;
  window.eggrunPage.linkMovie = linkMovie;

  // ---- A hidden page ----

  // Hidden, the game holds inside its pass (web/page.cpp) and the sound stops; the game so
  // far is kept, as the page may never be shown again.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      keepMovie();
      sound.hold();
    } else {
      sound.resume();
    }
  });

  // ---- Starting the game ----

  // A replay named in the address: a movie from the page's own movies/ folder, nothing else.
  const query = new URLSearchParams(window.location.search);
  const movieName = query.get('movie');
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
    mode = 'events';
    movieTitle = movieName;
    if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(movieName) || movieName.includes('..')) {
      problem = 'the movie must be a file name from this page\'s movies folder, not "' + movieName + '"';
    }
    const startLevel = wholeNumber('start-level');
    const stop = wholeNumber('stop');
    moduleArguments.push('--events', MOVIE_FILE);
    if (startLevel !== null) moduleArguments.push('--start-level', String(startLevel));
    if (stop !== null) moduleArguments.push('--passes', String(stop + 1));
    if (query.get('fast') === '1') moduleArguments.push('--fast');
    if (stop !== null) movieTitle += ' to pass ' + stop;
  }


  // ---- Level packs ----

  // The pack this tab plays, handed over by the picker or the editor, the packs proven sound in
  // this tab (not proven again), and the links to play a pack that the editor makes: shared.js.
  const {PACK_KEY, MOST_PACK_BYTES, PACK_LINK_PREFIX, sessionItem, provenTexts} = eggrunShared;
  const PACK_FILE = '/levels.pack';
  const FILE_NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]*$/;

  // The pack in play once proven: {name, digest, text, start, from}; null for the built-in levels.
  let pack = null;
  const packName = query.get('levels');

  function bestScoreKey() { return pack === null ? BEST_SCORE_KEY : BEST_SCORE_KEY + '.' + pack.digest; }
  // The address's own pack goes along wherever the page sends the player.
  function packQuery() { return packName !== null ? '?levels=' + encodeURIComponent(packName) : ''; }
  // The game's words for a movie of another pack, as the page offers it.
  function packWords(text) { return text.replace(' (--levels FILE)', ': open that level pack first'); }

  function noteProven(text) {
    try {
      eggrunShared.noteProven(text);
    } catch (error) {
      console.warn('eggrun: the proof cannot be kept here: ' + error.message);
    }
  }

  // Reads, checks and proves a pack's text with the game's own code (the level module in a Web
  // Worker, so that the page stays responsive). Resolves with {name, digest, breaches, ms}, or
  // {fault} for a pack that does not read. A pack already proven sound in this tab is read
  // again but not proven. progress is told each layout as its proof starts.
  function provePack(text, file, progress) {
    return new Promise((resolve) => {
      let worker;
      try {
        worker = new Worker('prover.js');
      } catch (error) {
        resolve({fault: 'the prover could not start: ' + error.message});
        return;
      }
      const proven = provenTexts().includes(text);
      let read = null;
      const finish = (result) => {
        worker.terminate();
        resolve(result);
      };
      worker.onmessage = (event) => {
        const answer = event.data;
        if (answer.kind === 'fault') {
          finish({fault: answer.fault});
        } else if (answer.kind === 'read') {
          read = answer;
          if (proven) finish({name: read.name, digest: read.digest, breaches: [], ms: 0});
        } else if (answer.kind === 'progress') {
          progress('Proving the level pack ' + read.name + ' before it is played: layout ' + answer.layout + ' of ' + answer.count + '…');
        } else if (answer.kind === 'done') {
          if (answer.breaches.length === 0) noteProven(text);
          finish({name: read.name, digest: read.digest, breaches: answer.breaches, ms: answer.ms});
        }
      };
      worker.onerror = (error) => finish({fault: 'the prover stopped: ' + (error.message || 'it could not be loaded')});
      worker.postMessage({kind: 'pack', text, file});
    });
  }

  // What was wrong with a pack, on the page: its fault, or every breach; the game stays as it is.
  function showPackRefusal(title, result) {
    packBreaches.textContent = '';
    if (result.fault) {
      packVerdict.textContent = 'The level pack ' + title + ' does not read: ' + result.fault + '. The built-in levels stay.';
    } else {
      packVerdict.textContent = 'The level pack ' + title + ' is not sound (' + result.breaches.length +
        (result.breaches.length === 1 ? ' breach' : ' breaches') + '); the built-in levels stay:';
      for (const breach of result.breaches) {
        const item = document.createElement('li');
        item.textContent = breach.line;
        packBreaches.appendChild(item);
      }
    }
    packReport.classList.remove('note');
    packReport.hidden = false;
    run.packRefused = {title, fault: result.fault || null, breaches: (result.breaches || []).map((breach) => breach.line)};
  }

  function showPackProgress(text) {
    packVerdict.textContent = text;
    packBreaches.textContent = '';
    packReport.classList.add('note');
    packReport.hidden = false;
  }

  // The pack proven sound is played: its name in the heading and the title.
  function playProvenPack(source, result) {
    pack = {name: result.name, digest: result.digest, text: source.text, start: source.start || 0, from: source.from};
    run.pack = {name: pack.name, digest: pack.digest, ms: result.ms};
    heading.textContent = 'eggrun: ' + pack.name;
    document.title = 'eggrun: ' + pack.name;
    builtInButton.hidden = false;
    packReport.hidden = true;
  }

  // The pack this load plays, if any: the address's (from levels/), else the one handed over in
  // this tab; proven first. Resolves once the pack is in play or refused.
  async function choosePack() {
    let source = null;
    if (packName !== null) {
      if (!FILE_NAME.test(packName) || packName.includes('..')) {
        showPackRefusal(packName, {fault: 'the level pack must be a file name from this page\'s levels folder, not "' + packName + '"'});
        return;
      }
      try {
        const response = await fetch('levels/' + encodeURIComponent(packName));
        if (!response.ok) throw new Error('HTTP ' + response.status);
        source = {text: await response.text(), file: packName, from: 'folder'};
      } catch (error) {
        showPackRefusal(packName, {fault: 'it could not be loaded (' + error.message + ')'});
        return;
      }
    } else if (window.location.hash.startsWith(PACK_LINK_PREFIX)) {
      try {
        const text = await eggrunShared.linkText(window.location.hash.slice(PACK_LINK_PREFIX.length), 'level pack', MOST_PACK_BYTES);
        source = {text, file: 'the pack in this link', from: 'link'};
      } catch (error) {
        showPackRefusal('in this link', {fault: 'the link is damaged or cut short: ' + error.message});
        return;
      }
    } else {
      const handed = sessionItem(PACK_KEY);
      if (!handed || typeof handed.text !== 'string') return;
      source = {text: handed.text, file: String(handed.file || 'the pack'), start: Number(handed.start) || 0, from: handed.from};
    }
    if (source.text.length > MOST_PACK_BYTES) {
      showPackRefusal(source.file, {fault: 'it is larger than ' + MOST_PACK_BYTES + ' bytes'});
      return;
    }
    statusLine.textContent = 'Proving the level pack…';
    showPackProgress('Proving the level pack ' + source.file + ' before it is played…');
    const result = await provePack(source.text, source.file, showPackProgress);
    if (result.fault || result.breaches.length > 0) {
      showPackRefusal(source.file, result);
      try {
        window.sessionStorage.removeItem(PACK_KEY);
      } catch (error) {
        // Nothing to take back.
      }
      return;
    }
    playProvenPack(source, result);
  }

  // A pack from the player's disk is proven while the game goes on; a sound one is played in a
  // fresh load of the page, an unsound one is shown and the game stays.
  function openChosenPack(file) {
    if (!file) return;
    if (file.size > MOST_PACK_BYTES) {
      showPackRefusal(file.name, {fault: 'it is larger than ' + MOST_PACK_BYTES + ' bytes (' + file.size + ')'});
      return;
    }
    file.text().then(async (text) => {
      showPackProgress('Proving the level pack ' + file.name + ' before it is played…');
      const result = await provePack(text, file.name, showPackProgress);
      if (result.fault || result.breaches.length > 0) {
        showPackRefusal(file.name, result);
        return;
      }
      try {
        window.sessionStorage.setItem(PACK_KEY, JSON.stringify({text, file: file.name, from: 'picker'}));
      } catch (error) {
        showPackRefusal(file.name, {fault: 'it cannot be handed to the page here: ' + error.message});
        return;
      }
      keepMovie();
      window.location.assign(window.location.pathname);
    }, (error) => showPackRefusal(file.name, {fault: 'it could not be read: ' + error.message}));
  }
  openPackButton.addEventListener('click', () => openPackFile.click());
  openPackFile.addEventListener('change', () => {
    openChosenPack(openPackFile.files[0]);
    openPackFile.value = '';
  });
  builtInButton.addEventListener('click', () => {
    try {
      window.sessionStorage.removeItem(PACK_KEY);
    } catch (error) {
      // Nothing to take back.
    }
    keepMovie();
    window.location.assign(window.location.pathname);
  });

  window.Module = {
    arguments: moduleArguments,
    canvas,
    print: (text) => console.log(text),
    printErr: (text) => { errorLines.push(text); console.warn(text); },
    onAbort: (what) => {
      gameFailed = true;
      window.eggrunPage.error('the game stopped: ' + what);
    },
    onRuntimeInitialized: () => {
      gameReady = true;
      keepForOffline();
      saveButton.disabled = false;
      linkButton.disabled = typeof CompressionStream === 'undefined';
    },
  };

  // The page's files are kept for offline use by its service worker (worker.js), asked for once
  // the game has loaded, so that keeping them never slows the first visit down.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    navigator.serviceWorker.register('worker.js').catch((error) => console.warn('eggrun: no offline copy: ' + error.message));
  }

  function startGame() {
    const preRun = [];
    if (pack !== null) {
      preRun.push(() => window.Module.FS.writeFile(PACK_FILE, pack.text));
      moduleArguments.unshift('--levels', PACK_FILE);
      if (mode === 'play' && pack.start > 0) moduleArguments.push('--start-level', String(pack.start));
    }
    window.Module.preRun = preRun;
    eggrunScores.start(pack === null ? null : pack.digest, openMovie);
    if (movieText !== null) {
      preRun.push(() => window.Module.FS.writeFile(MOVIE_FILE, movieText));
    } else {
      let kept = null;
      try {
        kept = window.localStorage.getItem(bestScoreKey());
      } catch (error) {
        kept = null;
      }
      if (kept !== null) preRun.push(() => window.Module.FS.writeFile(BEST_SCORE_FILE, kept));
    }
    if (mode === 'play') statusLine.textContent = 'TAB (Start) begins a game, ESC (Quit) ends it' + (pack !== null && pack.from === 'editor' ? ' and goes back to the editor.' : '.');
    else if (mode === 'replay') statusLine.textContent = 'Replay of ' + movieTitle + ' (ESC ends it).';
    else statusLine.textContent = 'Replay of ' + movieTitle;
    const script = document.createElement('script');
    script.src = 'eggrun.js';
    script.onerror = () => window.eggrunPage.error('eggrun.js could not be loaded');
    document.body.appendChild(script);
  }

  // Plays a movie as the desktop's --replay does, with sound: a browser lets it start here when
  // the player opened the movie on this page just now, else it starts with the first key or
  // touch.
  function startReplay(title, text) {
    window.eggrunSound.start();
    mode = 'replay';
    movieTitle = title;
    movieText = text;
    moduleArguments.push('--replay', MOVIE_FILE);
    startGame();
  }

  // A movie handed over by the page that opened it, taken once: a reload afterwards plays.
  function takeOpenedMovie() {
    let opened = null;
    try {
      opened = JSON.parse(window.sessionStorage.getItem(OPEN_KEY));
      window.sessionStorage.removeItem(OPEN_KEY);
    } catch (error) {
      opened = null;
    }
    return opened && typeof opened.name === 'string' && typeof opened.text === 'string' ? opened : null;
  }

  fitScreen();
  const opened = takeOpenedMovie();
  // A pack comes first: the game starts with its layouts, or with the built-in ones when it
  // is refused.
  choosePack().then(() => {
    if (problem !== null) {
      window.eggrunPage.error(problem);
    } else if (movieName !== null) {
      fetch('movies/' + encodeURIComponent(movieName))
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.text();
        })
        .then((text) => {
          movieText = text;
          startGame();
        }, (error) => window.eggrunPage.error('the movie ' + movieName + ' could not be loaded (' + error.message + ')'));
    } else if (window.location.hash.startsWith(LINK_PREFIX)) {
      mode = 'replay';
      movieTitle = 'the game in this link';
      statusLine.textContent = 'Reading the link…';
      linkMovie(window.location.hash).then((text) => startReplay(movieTitle, text), (error) => {
        run.error = 'This link is damaged or cut short: ' + error.message + '. Nothing was played.';
        statusLine.textContent = 'A damaged link.';
        showNotice(run.error, true, 'Play');
      });
    } else if (opened !== null) {
      startReplay(opened.name, opened.text);
    } else {
      offerLastGame();
      startGame();
    }
  });

})();
