// The game on the page: what this load plays (the mode, the movie, the pack) and what the game reports.
'use strict';

const pageGame = (() => {
  const game = {
    // 'play', 'replay' (a movie opened or sent as a link, played as the desktop's --replay
    // plays it) or 'events' (a movie of movies/ named in the address, played as the headless
    // runner plays it).
    mode: 'play',
    // The movie a replay plays, and what the player knows it by.
    movieText: null,
    movieTitle: '',
    // The level pack in play once proven: {name, digest, text, start, from}; null for the
    // built-in levels.
    pack: null,
    // The game's module has loaded; it has stopped with an error.
    ready: false,
    failed: false,
    // How the run stands, as the game reports it (and as tests read it).
    run: {passes: 0, state: 0, runnerX: 0, runnerY: 0, demo: false, ended: null, error: null, replay: null, warning: null},
    // What the game printed on its error output, for the page's messages and for tests.
    printed: [],
  };
  const run = game.run;

  // A plain file name of the page's own folders (movies/, levels/): no folder, no '..', no
  // scheme.
  const PLAIN_NAME = /^[A-Za-z0-9_][A-Za-z0-9_.-]*$/;
  game.plainFileName = (name) => PLAIN_NAME.test(name) && !name.includes('..');

  // The game's words for a movie of another pack, as the page offers it.
  game.packWords = (text) => text.replace(' (--levels FILE)', ': open that level pack first');

  // The page afresh, without the movie: after a game ended, a replay or a bad link. The
  // address's own level pack goes along.
  pageScreen.againButton.addEventListener('click', () => {
    if (game.mode === 'play') window.location.reload();
    else window.location.assign(window.location.pathname + pagePacks.addressQuery());
  });

  window.eggrunPage = {
    run,
    printed: game.printed,
    pass(pass, state, runnerX, runnerY, demo) {
      if (game.mode === 'play') eggrunScores.passed(state, pageMovies.current);
      run.passes = pass + 1;
      run.state = state;
      run.runnerX = runnerX;
      run.runnerY = runnerY;
      run.demo = !!demo;
    },
    ended(how) {
      run.ended = how;
      pageOptions.pause(false);
      pageMovies.keep(true);
      // A layout tried from the level editor: quitting on the title goes back to it.
      if (game.pack !== null && game.pack.from === 'editor' && game.mode === 'play') {
        window.location.assign('editor.html');
        return;
      }
      pageScreen.showStatus('The game has ended.');
      pageScreen.showNotice('The game has ended.', false, 'Play again');
    },
    error(text) {
      // A start-up failure prints its cause (which picture, what is wrong) before it reports.
      if (text.startsWith('the game could not start') && game.printed.length > 0) {
        text += ': ' + game.printed[game.printed.length - 1];
      }
      text = game.packWords(text);
      // The game reads the movie under a name of its own; the player knows it by another.
      const movieFault = 'the movie does not play: ';
      if (game.movieTitle !== '' && text.startsWith(movieFault)) {
        text = 'the movie ' + game.movieTitle + ' does not play: ' + text.slice(movieFault.length);
      }
      run.error = text;
      pageOptions.pause(false);
      pageScreen.showStatus('Stopped by an error.');
      pageScreen.showNotice(text, true, game.mode === 'replay' ? 'Play' : null);
    },
    warning(text) {
      run.warning = text;
      pageScreen.showMessage('The movie ' + game.movieTitle + ': ' + text, true);
    },
    keepBestScore(text) { pageStorage.keepBestScore(text); },
    practice(level, layouts) { pageOptions.showPractice(level, layouts); },
    replayDone(passesRun, stateLine) {
      run.replay = {passes: passesRun, stateLine};
      pageScreen.showStatus('Replay of ' + game.movieTitle + ': ' + passesRun + ' passes played.');
      if (game.mode === 'replay') pageScreen.showNotice('The replay of ' + game.movieTitle + ' has ended after ' + passesRun + ' passes.', false, 'Play');
    },
  };

  return game;
})();
