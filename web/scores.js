// The high-score table beside the screen, from the service that serves the page (its /api/):
// the top ten of the levels in play, each entry's game watched in the page, and the player's
// finished games sent under a name kept in local storage, kept there until the service has
// taken them. Served by a plain static host (no /api/), the page shows no table.
'use strict';

const eggrunScores = (() => {
  const NAME_KEY = 'eggrun.scores.name';
  // The games not yet taken by the service, oldest first: [{text, score, savedAt, name?}].
  const UNSENT_KEY = 'eggrun.scores.unsent';
  // Set once a service answered on this site: a game that ends while it cannot be reached is
  // then kept for the next visit; a plain static host never sets it.
  const SERVICE_KEY = 'eggrun.scores.service';
  const MOST_UNSENT = 8;
  const TABLE_ROWS = 10;
  // The most the service lists: a rank below it is not looked for.
  const MOST_RANKS = 100;
  const NAME_RULE = /^[A-Za-z0-9 ._-]{1,12}$/;
  // A pending game is asked after at growing intervals, for this long at most.
  const FIRST_ASK_MS = 500;
  const MOST_ASK_MS = 5000;
  const ASK_FOR_MS = 10 * 60 * 1000;
  const DEFAULT_RETRY_SECONDS = 30;
  // The game's states (shell/game.h): a game has ended once the game-over screen gives way to
  // the title.
  const STATE_TITLE = 1;
  const STATE_GAME_OVER = 6;
  const END_LINE = /^# end passes \d+ state \d+ level (\d+) lives \d+ score (\d+) /m;

  const section = document.createElement('section');
  section.id = 'scores';
  section.hidden = true;
  section.setAttribute('aria-label', 'high scores');
  const title = document.createElement('h2');
  const table = document.createElement('table');
  table.id = 'score-table';
  const empty = document.createElement('p');
  empty.className = 'scores-note';
  const form = document.createElement('form');
  form.id = 'score-name';
  form.hidden = true;
  const nameInput = document.createElement('input');
  nameInput.type = 'text';
  nameInput.maxLength = 12;
  nameInput.placeholder = 'your name';
  nameInput.setAttribute('aria-label', 'your name for the table');
  const nameButton = document.createElement('button');
  nameButton.type = 'submit';
  nameButton.textContent = 'Send';
  const formText = document.createElement('p');
  formText.textContent = 'Your name for the table (1 to 12 letters, digits, spaces, . - _):';
  form.append(formText, nameInput, nameButton);
  const player = document.createElement('p');
  player.className = 'scores-note';
  const changeName = document.createElement('button');
  changeName.type = 'button';
  changeName.id = 'score-change-name';
  changeName.textContent = 'change';
  const results = document.createElement('ul');
  results.id = 'score-results';
  section.append(title, table, empty, player, form, results);
  document.getElementById('layout').appendChild(section);

  // What tests read: the table shown, and each game of this visit with what became of it.
  const state = {service: null, pack: null, entries: [], games: []};

  let tableKey = 'builtin';
  let openMovie = null;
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

  function forgetUnsent(text) {
    try {
      keepUnsent(unsentGames().filter((game) => game.text !== text));
    } catch (error) {
      console.warn('eggrun: the games kept for the table cannot be updated: ' + error.message);
    }
  }

  function playerName() {
    const name = storageItem(NAME_KEY);
    return name !== null && NAME_RULE.test(name) ? name : null;
  }

  // A JSON answer of the service, or null when what answered is not the service (a static
  // host's page of its own). Throws when nothing answered.
  async function ask(path, options) {
    const response = await fetch('api/' + path, options);
    const type = response.headers.get('Content-Type') || '';
    if (!type.startsWith('application/json')) return null;
    let body = null;
    try {
      body = await response.json();
    } catch (error) {
      return null;
    }
    return {status: response.status, body, retry: Number(response.headers.get('Retry-After')) || DEFAULT_RETRY_SECONDS};
  }

  function cell(row, text) {
    const item = document.createElement('td');
    item.textContent = text;
    row.appendChild(item);
    return item;
  }

  // The table as the service sent it; every name is text, never markup.
  function showTable(answer) {
    const packName = answer.packName || (tableKey === 'builtin' ? 'the built-in levels' : 'this level pack');
    title.textContent = 'High scores: ' + packName;
    state.entries = answer.entries.slice(0, TABLE_ROWS);
    table.textContent = '';
    const head = table.createTHead().insertRow();
    for (const name of ['#', 'Name', 'Score', 'Level', '']) {
      const item = document.createElement('th');
      item.textContent = name;
      head.appendChild(item);
    }
    const body = table.createTBody();
    for (const entry of state.entries) {
      const row = body.insertRow();
      row.dataset.id = entry.id;
      cell(row, String(entry.rank));
      cell(row, entry.name).className = 'score-name';
      cell(row, String(entry.score));
      cell(row, String(entry.level));
      const watch = document.createElement('button');
      watch.type = 'button';
      watch.className = 'score-watch';
      watch.textContent = 'Watch';
      watch.addEventListener('click', () => watchGame(entry));
      cell(row, '').appendChild(watch);
    }
    table.hidden = state.entries.length === 0;
    empty.textContent = state.entries.length === 0 ? 'No games in the table yet: finish one to be the first.' : '';
    empty.hidden = state.entries.length > 0;
  }

  // The table of the levels in play, up to limit entries; null when there is no service.
  async function loadTable(limit) {
    let answer;
    try {
      answer = await ask('tables?pack=' + encodeURIComponent(tableKey) + '&limit=' + limit);
    } catch (error) {
      return null;
    }
    if (answer === null) return null;
    if (answer.status !== 200) {
      title.textContent = 'High scores';
      table.hidden = true;
      empty.textContent = 'No table here: ' + (answer.body.error || 'the service answered ' + answer.status) + '.';
      empty.hidden = false;
      return {entries: []};
    }
    if (!Array.isArray(answer.body.entries)) return null;
    showTable(answer.body);
    return answer.body;
  }

  function showPlayer() {
    const name = playerName();
    player.textContent = name === null ? '' : 'Your games go in as ';
    if (name !== null) {
      const shown = document.createElement('b');
      shown.textContent = name;
      player.append(shown, ' ', changeName);
    }
    player.hidden = name === null;
  }

  // One line for each game of this visit, saying what became of it.
  function report(game, text, how) {
    if (!game.line) {
      game.line = document.createElement('li');
      results.prepend(game.line);
    }
    game.line.textContent = 'Your game (score ' + game.score + '): ' + text;
    game.line.className = how || '';
    game.shown = text;
  }

  function askName() {
    form.hidden = false;
    nameInput.value = storageItem(NAME_KEY) || '';
    nameInput.focus();
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const name = nameInput.value.trim();
    if (!NAME_RULE.test(name)) {
      formText.textContent = 'A name is 1 to 12 letters, digits, spaces, dots, dashes or underscores:';
      return;
    }
    try {
      window.localStorage.setItem(NAME_KEY, name);
    } catch (error) {
      console.warn('eggrun: the name cannot be kept here: ' + error.message);
    }
    form.hidden = true;
    nameInput.blur();
    showPlayer();
    sendAll(name);
  });
  // Keys typed into the name are the name's, not the game's; their releases still reach the
  // game, so that no key it holds stays held.
  nameInput.addEventListener('keydown', (event) => event.stopPropagation());
  changeName.addEventListener('click', askName);

  // Sends one game; it stays kept until the service has taken it (or refused it for good).
  async function send(game, name) {
    report(game, 'sending…', 'pending');
    let answer;
    try {
      answer = await ask('games?name=' + encodeURIComponent(name), {method: 'POST', body: game.text, headers: {'Content-Type': 'text/plain'}});
    } catch (error) {
      answer = null;
    }
    if (answer === null) {
      report(game, 'the table cannot be reached now; the game is kept and sent on your next visit.', 'error');
      return;
    }
    if (answer.status === 202 || answer.status === 200) {
      forgetUnsent(game.text);
      game.id = answer.body.id;
      follow(game, answer.body);
    } else if (answer.status === 429 || answer.status === 503) {
      report(game, (answer.body.error || 'the service is busy') + '; sent again in ' + answer.retry + ' s.', 'pending');
      setTimeout(() => send(game, name), answer.retry * 1000);
    } else if (answer.status >= 400 && answer.status < 500) {
      forgetUnsent(game.text);
      report(game, 'not taken: ' + (answer.body.error || 'the service answered ' + answer.status), 'error');
    } else {
      report(game, (answer.body.error || 'the service failed') + '; the game is kept and sent on your next visit.', 'error');
    }
  }

  // Asks after a game taken until it is verified or rejected, then shows its rank and the
  // table again.
  async function follow(game, record) {
    let wait = FIRST_ASK_MS;
    const until = Date.now() + ASK_FOR_MS;
    while (record.status === 'pending') {
      report(game, 'pending: the service replays it to check it…', 'pending');
      if (Date.now() > until) {
        report(game, 'still pending; it will show in the table once the service has checked it.', 'pending');
        return;
      }
      await new Promise((resolve) => setTimeout(resolve, wait));
      wait = Math.min(wait * 2, MOST_ASK_MS);
      try {
        const answer = await ask('games/' + encodeURIComponent(game.id));
        if (answer !== null && answer.status === 200) record = answer.body;
      } catch (error) {
        // Asked again later.
      }
    }
    if (record.status === 'rejected') {
      report(game, 'rejected: ' + record.reason, 'error');
      return;
    }
    const ranked = (record.pack || 'builtin') === tableKey ? await loadTable(MOST_RANKS) : null;
    if (ranked !== null) showTable(ranked);
    const entry = ranked === null ? null : ranked.entries.find((item) => item.id === game.id);
    game.rank = entry ? entry.rank : null;
    report(game, 'verified, score ' + record.score + ', level ' + record.level +
      (entry ? ': rank ' + entry.rank + '.' : ': not among the best ' + MOST_RANKS + '.'), 'verified');
  }

  // Sends every kept game, under the player's name (given now to those kept without one).
  function sendAll(name) {
    const games = unsentGames();
    for (const game of games) {
      if (!game.name) game.name = name;
    }
    try {
      keepUnsent(games);
    } catch (error) {
      // They are sent all the same.
    }
    for (const game of games) {
      let shown = state.games.find((kept) => kept.text === game.text);
      if (!shown) {
        shown = {text: game.text, score: game.score};
        state.games.push(shown);
      }
      send(shown, game.name);
    }
  }

  // A game has ended: its recording so far is kept and sent.
  function gameEnded(text) {
    const end = END_LINE.exec(text);
    if (end === null || storageItem(SERVICE_KEY) === null) return;
    const score = Number(end[2]);
    const game = {text, score};
    state.games.push(game);
    if (score <= bestEnded) {
      report(game, 'not sent: this visit\'s recording also holds a game that scored ' + bestEnded +
        ', which the table would count again. Play again for a fresh recording.', 'note');
      return;
    }
    bestEnded = score;
    try {
      keepUnsent(unsentGames().concat([{text, score, savedAt: Date.now()}]));
    } catch (error) {
      console.warn('eggrun: the game cannot be kept for the table here: ' + error.message);
    }
    const name = playerName();
    if (name === null) {
      report(game, 'waiting for your name.', 'pending');
      askName();
      return;
    }
    sendAll(name);
  }

  // Fetches a game of the table and replays it in the page.
  async function watchGame(entry) {
    let text;
    try {
      const response = await fetch('api/games/' + encodeURIComponent(entry.id) + '/movie');
      if (!response.ok) throw new Error('HTTP ' + response.status);
      text = await response.text();
    } catch (error) {
      empty.textContent = 'The game of ' + entry.name + ' could not be fetched (' + error.message + ').';
      empty.hidden = false;
      return;
    }
    openMovie('the game of ' + entry.name + ' (rank ' + entry.rank + ', ' + entry.score + ')', text);
  }

  return {
    state,
    // Called by the page as its game starts: pack is the digest of the level pack in play
    // (null for the built-in levels); open(title, text) replays a movie in the page.
    async start(pack, open) {
      tableKey = pack || 'builtin';
      openMovie = open;
      state.pack = tableKey;
      const shown = await loadTable(TABLE_ROWS);
      state.service = shown !== null;
      if (shown === null) return;
      try {
        window.localStorage.setItem(SERVICE_KEY, '1');
      } catch (error) {
        // Games that end offline are then not kept for the table.
      }
      section.hidden = false;
      document.getElementById('layout').classList.add('with-scores');
      window.dispatchEvent(new Event('resize'));
      showPlayer();
      const kept = unsentGames();
      if (kept.length === 0) return;
      const name = playerName();
      if (name === null) askName();
      else sendAll(name);
    },
    // Called by the page after every pass of a game being played, with a way to read its
    // recording so far.
    passed(gameState, recording) {
      if (lastState === STATE_GAME_OVER && gameState === STATE_TITLE) gameEnded(recording());
      lastState = gameState;
    },
  };
})();
