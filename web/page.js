// The page's start-up: reads the address, hands the game's module its arguments and files, starts it.
'use strict';

(() => {
  // Where the game finds what the page hands it, in the module's own files.
  const MOVIE_FILE = '/replay.movie';
  const BEST_SCORE_FILE = '/best-score';
  const PACK_FILE = '/levels.pack';

  const game = pageGame;
  const {showStatus} = pageScreen;

  // A replay named in the address, ?movie=NAME.movie[&start-level=N][&stop=P][&fast=1]: a movie
  // from the page's own movies/ folder, nothing else.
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
    game.mode = 'events';
    game.movieTitle = movieName;
    if (!game.plainFileName(movieName)) {
      problem = 'the movie must be a file name from this page\'s movies folder, not "' + movieName + '"';
    }
    const startLevel = wholeNumber('start-level');
    const stop = wholeNumber('stop');
    moduleArguments.push('--events', MOVIE_FILE);
    if (startLevel !== null) moduleArguments.push('--start-level', String(startLevel));
    if (stop !== null) moduleArguments.push('--passes', String(stop + 1));
    if (query.get('fast') === '1') moduleArguments.push('--fast');
    if (stop !== null) game.movieTitle += ' to pass ' + stop;
  }

  window.Module = {
    arguments: moduleArguments,
    canvas: pageScreen.canvas,
    print: (text) => console.log(text),
    printErr: (text) => { game.printed.push(text); console.warn(text); },
    onAbort: (what) => {
      game.failed = true;
      window.eggrunPage.error('the game stopped: ' + what);
    },
    onRuntimeInitialized: () => {
      game.ready = true;
      keepForOffline();
      pageMovies.gameLoaded();
    },
  };

  // The page's files are kept for offline use by its service worker (worker.js), asked for once
  // the game has loaded, so that keeping them never slows the first visit down.
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || window.location.protocol === 'file:') return;
    navigator.serviceWorker.register('worker.js').catch((error) => console.warn('eggrun: no offline copy: ' + error.message));
  }

  // Loads the game's module with the files it reads: the pack in play, then the movie to
  // replay or the best score kept.
  function startGame() {
    const preRun = [];
    const pack = game.pack;
    if (pack !== null) {
      preRun.push(() => window.Module.FS.writeFile(PACK_FILE, pack.text));
      moduleArguments.unshift('--levels', PACK_FILE);
      if (game.mode === 'play' && pack.start > 0) moduleArguments.push('--start-level', String(pack.start));
    }
    // The practice chosen in this tab goes on in every game played here.
    const practice = pageOptions.keptPractice();
    if (game.mode === 'play' && practice >= 0) moduleArguments.push('--practice', String(practice));
    window.Module.preRun = preRun;
    eggrunScores.start(pack === null ? null : pack.digest, pageMovies.openMovie);
    if (game.movieText !== null) {
      preRun.push(() => window.Module.FS.writeFile(MOVIE_FILE, game.movieText));
    } else {
      const kept = pageStorage.bestScore();
      if (kept !== null) preRun.push(() => window.Module.FS.writeFile(BEST_SCORE_FILE, kept));
    }
    if (game.mode === 'play') pageOptions.showHint();
    else if (game.mode === 'replay') showStatus('Replay of ' + game.movieTitle + ' (ESC ends it).');
    else showStatus('Replay of ' + game.movieTitle);
    const script = document.createElement('script');
    script.src = 'eggrun.js';
    script.onerror = () => window.eggrunPage.error('eggrun.js could not be loaded');
    document.body.appendChild(script);
  }

  // Plays a movie as the desktop's --replay does, with sound: a browser lets it start here when
  // the player opened the movie on this page just now, else it starts with the first key or
  // touch.
  function startReplay(title, text) {
    pageSound.start();
    game.mode = 'replay';
    game.movieTitle = title;
    game.movieText = text;
    moduleArguments.push('--replay', MOVIE_FILE);
    startGame();
  }

  pageScreen.fit();
  const opened = pageStorage.takeHandedMovie();
  // A pack comes first: the game starts with its layouts, or with the built-in ones when it
  // is refused.
  pagePacks.choose().then(() => {
    if (problem !== null) {
      window.eggrunPage.error(problem);
    } else if (movieName !== null) {
      fetch('movies/' + encodeURIComponent(movieName))
        .then((response) => {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.text();
        })
        .then((text) => {
          game.movieText = text;
          startGame();
        }, (error) => window.eggrunPage.error('the movie ' + movieName + ' could not be loaded (' + error.message + ')'));
    } else if (pageMovies.inAddress()) {
      game.mode = 'replay';
      game.movieTitle = 'the game in this link';
      showStatus('Reading the link…');
      pageMovies.linkMovie(window.location.hash).then((text) => startReplay(game.movieTitle, text), (error) => {
        game.run.error = 'This link is damaged or cut short: ' + error.message + '. Nothing was played.';
        showStatus('A damaged link.');
        pageScreen.showNotice(game.run.error, true, 'Play');
      });
    } else if (opened !== null) {
      startReplay(opened.name, opened.text);
    } else {
      pageMovies.offerLastGame();
      startGame();
    }
  });
})();
