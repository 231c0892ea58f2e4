// The player's comforts around the game: pause, volume and sound off, the slower paces, practice
// at a chosen layout, the quit that asks first, and the hint that names the player's own controls.
'use strict';

const pageOptions = (() => {
  const VOLUME_KEY = 'eggrun.volume';
  const PACE_KEY = 'eggrun.pace';
  // The game's master volume runs from 0 to 128 in steps of 1, and a held volume button steps
  // once a pass, as on the handheld.
  const MAX_VOLUME = 128;
  const VOLUME_STEP = 1;
  const PASS_MS = 25;
  const PACES = [100, 75, 50];
  const STATE_TITLE = 1;

  const pausedBox = document.getElementById('paused');
  const pausedHeading = document.getElementById('paused-heading');
  const pausedHow = document.getElementById('paused-how');
  const goOnButton = document.getElementById('go-on');
  const quitButton = document.getElementById('quit-game');
  const pauseButton = document.getElementById('pause');
  const volumeSlider = document.getElementById('volume');
  const muteButton = document.getElementById('mute');
  const paceChoice = document.getElementById('pace');
  const practiceChoice = document.getElementById('practice');
  const practiceLabel = document.getElementById('practice-label');

  const kept = pageStorage.setting(VOLUME_KEY);
  const options = {
    paused: false,
    // 'pause': the player paused; 'quit': the player is asked whether to quit.
    asking: null,
    volume: kept && Number.isInteger(kept.volume) && kept.volume >= 0 && kept.volume <= MAX_VOLUME ? kept.volume : MAX_VOLUME,
    muted: !!(kept && kept.muted === true),
    pace: PACES.includes(pageStorage.setting(PACE_KEY)) ? pageStorage.setting(PACE_KEY) : 100,
  };

  // A game is in play: not on the title, in no demo and no replay.
  function inGame() {
    const run = pageGame.run;
    return pageGame.mode === 'play' && pageGame.ready && run.ended === null && run.error === null &&
      run.state !== STATE_TITLE && run.passes > 0 && !run.demo;
  }

  // Pauses a game in play (on: true) or lets it go on. The game holds inside its sleep until it
  // goes on: no pass runs, no sound plays and its clock stands still (web/page.cpp).
  function pause(on, asking) {
    if ((on && !inGame()) || (!on && !options.paused)) return;
    options.paused = on;
    options.asking = on ? asking || 'pause' : null;
    pausedBox.hidden = !on;
    if (on) {
      const quitting = options.asking === 'quit';
      pausedHeading.textContent = quitting ? 'Quit this game?' : 'PAUSED';
      pausedHow.textContent = quitting ? 'The game waits until you choose.' : goOnWords();
      goOnButton.textContent = quitting ? 'Go on playing' : 'Go on';
      quitButton.textContent = quitting ? 'Quit' : 'Quit this game';
      pageSound.hold();
      pageScreen.showStatus('Paused.');
    } else {
      pageSound.resume();
      showHint();
      window.dispatchEvent(new Event('eggrun-go-on'));
    }
  }

  function togglePause() { pause(!options.paused); }

  function goOnWords() {
    if (document.body.classList.contains('touch')) return 'Go on or quit with the buttons below.';
    return pageControls.shownKeys('pause') + ' or the pad\'s ' + pageControls.shownButtons('pause') +
      ' goes on; ' + pageControls.shownKeys('quit') + ' quits this game.';
  }

  // Quits the game in play as its quit key does, once the player has said so.
  function quitGame() {
    pause(false);
    eggrunInput.pressAndRelease(eggrunKeyTable.actionKey('quit'));
  }

  // The on-screen Quit: in play it asks once; on the title it quits as the key does.
  function askToQuit() {
    if (!inGame()) return false;
    pause(true, 'quit');
    return true;
  }

  // The game's volume now: 0 while the sound is off.
  function gameVolume() { return options.muted ? 0 : options.volume; }

  function keepVolume() {
    pageStorage.keepSetting(VOLUME_KEY, {volume: options.volume, muted: options.muted});
    volumeSlider.value = String(options.volume);
    muteButton.textContent = options.muted ? 'Sound on' : 'Sound off';
    muteButton.setAttribute('aria-pressed', options.muted ? 'true' : 'false');
  }

  function stepVolume(delta) {
    options.volume = Math.max(0, Math.min(MAX_VOLUME, options.volume + delta));
    if (delta > 0) options.muted = false;
    keepVolume();
  }

  function toggleMute() {
    options.muted = !options.muted;
    keepVolume();
  }

  // The volume keys and buttons step once on the press and once a pass while held.
  const heldVolume = new Set();
  let volumeTimer = null;
  function holdVolume(action, held) {
    if (held && !heldVolume.has(action)) {
      heldVolume.add(action);
      stepVolume(action === 'volumeUp' ? VOLUME_STEP : -VOLUME_STEP);
    } else if (!held) {
      heldVolume.delete(action);
    }
    if (heldVolume.size > 0 && volumeTimer === null) {
      volumeTimer = setInterval(() => {
        for (const each of heldVolume) stepVolume(each === 'volumeUp' ? VOLUME_STEP : -VOLUME_STEP);
      }, PASS_MS);
    } else if (heldVolume.size === 0 && volumeTimer !== null) {
      clearInterval(volumeTimer);
      volumeTimer = null;
    }
  }

  // What the page's own actions do, pressed (held: true) or let go.
  function act(action, held) {
    if (action === 'volumeUp' || action === 'volumeDown') {
      holdVolume(action, held);
    } else if (held && action === 'mute') {
      toggleMute();
    } else if (held && action === 'pause') {
      if (options.asking === 'quit') pause(false);
      else togglePause();
    }
  }

  // The status line names the player's own controls; on a touch screen, the buttons.
  function showHint() {
    if (pageGame.mode !== 'play' || pageGame.run.error !== null || pageGame.run.ended !== null) return;
    const fromEditor = pageGame.pack !== null && pageGame.pack.from === 'editor';
    const back = fromEditor ? ' and goes back to the editor' : '';
    if (document.body.classList.contains('touch')) {
      pageScreen.showStatus('Start begins a game, Pause holds it, Quit ends it' + back + '.');
    } else {
      pageScreen.showStatus(pageControls.shownKeys('start') + ' begins a game, ' + pageControls.shownKeys('pause') +
        ' pauses, ' + pageControls.shownKeys('quit') + ' ends it' + back + '.');
    }
  }

  // Practice: the layout every new game starts at (0-based; -1 for none), as the game reports
  // it, in play and in the replay of a practice run alike.
  let practice = -1;
  function showPractice(level, layouts) {
    practice = level;
    practiceLabel.hidden = level < 0;
    practiceLabel.textContent = level < 0 ? '' : 'PRACTICE LEVEL ' + (level + 1);
    while (practiceChoice.options.length > layouts + 1) practiceChoice.remove(practiceChoice.options.length - 1);
    for (let each = practiceChoice.options.length - 1; each < layouts; ++each) {
      practiceChoice.add(new Option('Level ' + (each + 1), String(each)));
    }
    practiceChoice.value = String(level);
    practiceChoice.disabled = pageGame.mode !== 'play';
  }

  // The player's choice, taken on the title. The recording says so before its first event, so
  // once it holds one the page starts afresh with the choice (the game so far is kept and
  // offered as the last game); the choice lasts for this tab's visit.
  function choosePractice() {
    const level = Number(practiceChoice.value);
    // The game's keys go to the game again, not to the chooser (once the browser has finished
    // the choice).
    setTimeout(() => practiceChoice.blur(), 0);
    if (pageGame.mode !== 'play' || !pageGame.ready || pageGame.failed || pageGame.run.ended !== null) {
      practiceChoice.value = String(practice);
      return;
    }
    const taken = window.Module._pageChoosePractice(level);
    if (taken < 0) {
      practiceChoice.value = String(practice);
      pageScreen.showMessage('Practice is chosen on the title: quit the game or end the demo first.');
      return;
    }
    pageStorage.keepPractice(level < 0 ? null : {level, pack: packName()});
    if (taken === 0) {
      pageMovies.keep(true);
      window.location.reload();
    }
  }

  // The practice level this tab chose for the layouts in play, or -1.
  function packName() { return pageGame.pack === null ? 'builtin' : pageGame.pack.digest; }
  function keptPractice() {
    const kept = pageStorage.practice();
    return kept !== null && kept.pack === packName() ? kept.level : -1;
  }

  goOnButton.addEventListener('click', () => pause(false));
  practiceChoice.addEventListener('change', choosePractice);
  quitButton.addEventListener('click', quitGame);
  pauseButton.addEventListener('click', () => togglePause());
  volumeSlider.addEventListener('input', () => {
    options.volume = Number(volumeSlider.value);
    options.muted = false;
    keepVolume();
  });
  muteButton.addEventListener('click', toggleMute);
  paceChoice.value = String(options.pace);
  paceChoice.addEventListener('change', () => {
    options.pace = Number(paceChoice.value);
    pageStorage.keepSetting(PACE_KEY, options.pace);
  });
  // A game in play pauses by itself when the page is hidden or loses the focus.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && !options.paused) pause(true);
  });
  window.addEventListener('blur', () => {
    if (!options.paused) pause(true);
  });
  keepVolume();

  // The game's door (web/page.cpp reads these before and during every sleep), and the tests'.
  window.eggrunOptions = {
    get paused() { return options.paused; },
    get pace() { return options.pace; },
    get volume() { return gameVolume(); },
    get asking() { return options.asking; },
    get practice() { return practice; },
  };

  return {pause, act, askToQuit, quit: quitGame, showHint, inGame, showPractice, keptPractice, get paused() { return options.paused; }};
})();
