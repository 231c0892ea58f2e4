// The page's side of the high-score service that serves it (its /api/), as far as every load
// needs it: a game's end noticed, and once a service has answered on this site, the game's
// recording kept in local storage until the service takes it. The table, the sending and Watch
// (scores-table.js, with scores.css) are loaded only when the service answers, so a plain static
// host loads nothing more and shows no table.
'use strict';

const eggrunScores = (() => {
  // The games not yet taken by the service, oldest first: [{text, score, savedAt, name?}].
  const UNSENT_KEY = 'eggrun.scores.unsent';
  // Set once a service answered on this site: a game that ends while it cannot be reached is
  // then kept for the next visit; a plain static host never sets it.
  const SERVICE_KEY = 'eggrun.scores.service';
  const MOST_UNSENT = 8;
  const TABLE_ROWS = 10;
  // The game's states (shell/game.h): a game has ended once the game-over screen gives way to
  // the title.
  const STATE_TITLE = 1;
  const STATE_GAME_OVER = 6;
  // A practice run's line stands third, in the header.
  const PRACTICE_LINE = /^(?:#[^\n]*\n){2}# practice level \d+\r?\n/;
  const END_LINE = /^# end passes \d+ state \d+ level \d+ lives \d+ score (\d+) /m;

  // What tests read: whether a service answered, the table shown, and each game of this visit
  // with what became of it.
  const state = {service: null, pack: null, entries: [], games: []};
  let table = null;
  let lastState = STATE_TITLE;
  // The best score of the games ended in this visit: the recording holds every one of them, and
  // the service enters the best, so a game that does not beat it would enter that one again.
  let bestEnded = -1;

  function storageItem(key) {
    try {
      return window.localStorage.getItem(key);
    } catch (error) {
      return null;
    }
  }

  function unsentGames() {
    try {
      const games = JSON.parse(storageItem(UNSENT_KEY));
      return Array.isArray(games) ? games.filter((game) => game && typeof game.text === 'string') : [];
    } catch (error) {
      return [];
    }
  }

  // Throws when the storage refuses them.
  function keepUnsent(games) {
    if (games.length === 0) window.localStorage.removeItem(UNSENT_KEY);
    else window.localStorage.setItem(UNSENT_KEY, JSON.stringify(games.slice(-MOST_UNSENT)));
  }

  // A game has ended: its recording so far is kept, and sent when the table is there.
  function gameEnded(text) {
    const end = END_LINE.exec(text);
    // A practice game goes to no table (the service refuses it too).
    if (end === null || PRACTICE_LINE.test(text) || storageItem(SERVICE_KEY) === null) return;
    const game = {text, score: Number(end[1]), earlierBest: bestEnded};
    state.games.push(game);
    if (game.score > bestEnded) {
      bestEnded = game.score;
      try {
        keepUnsent(unsentGames().concat([{text, score: game.score, savedAt: Date.now()}]));
      } catch (error) {
        console.warn('eggrun: the game cannot be kept for the table here: ' + error.message);
      }
    }
    if (table !== null) table.ended(game);
  }

  // The table's script and styles, once the service has answered.
  function loadTable(pack, openMovie, answer) {
    const styles = document.createElement('link');
    styles.rel = 'stylesheet';
    styles.href = 'scores.css';
    document.head.appendChild(styles);
    const script = document.createElement('script');
    script.src = 'scores-table.js';
    script.onload = () => {
      table = eggrunScoresTable;
      table.open({state, storageItem, unsentGames, keepUnsent, TABLE_ROWS}, pack, openMovie, answer);
    };
    script.onerror = () => console.warn('eggrun: the high-score table could not be loaded');
    document.body.appendChild(script);
  }

  return {
    state,
    // Called by the page as its game starts: pack is the digest of the level pack in play
    // (null for the built-in levels); open(title, text) replays a movie in the page.
    async start(pack, openMovie) {
      state.pack = pack || 'builtin';
      let answer = null;
      try {
        const response = await fetch('api/tables?pack=' + encodeURIComponent(state.pack) + '&limit=' + TABLE_ROWS);
        // A static host answers with a page of its own, or not at all.
        if ((response.headers.get('Content-Type') || '').startsWith('application/json')) {
          answer = {status: response.status, body: await response.json()};
        }
      } catch (error) {
        answer = null;
      }
      state.service = answer !== null;
      if (answer === null) return;
      try {
        window.localStorage.setItem(SERVICE_KEY, '1');
      } catch (error) {
        // Games that end offline are then not kept for the table.
      }
      loadTable(state.pack, openMovie, answer);
    },
    // Called by the page after every pass of a game being played, with a way to read its
    // recording so far.
    passed(gameState, recording) {
      if (lastState === STATE_GAME_OVER && gameState === STATE_TITLE) gameEnded(recording());
      lastState = gameState;
    },
  };
})();
