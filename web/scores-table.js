// The high-score table beside the screen, loaded by scores.js once the service that serves the
// page has answered: the top ten of the levels in play, each entry's game watched in the page,
// and the player's finished games sent under a name kept in local storage, followed from
// pending to their rank; the games kept from an earlier visit are sent too.
'use strict';

const eggrunScoresTable = (() => {
  const NAME_KEY = 'eggrun.scores.name';
  // The most the service lists: a rank below it is not looked for.
  const MOST_RANKS = 100;
  const NAME_RULE = /^[A-Za-z0-9 ._-]{1,12}$/;
  // A pending game is asked after at growing intervals, for this long at most.
  const FIRST_ASK_MS = 500;
  const MOST_ASK_MS = 5000;
  const ASK_FOR_MS = 10 * 60 * 1000;
  const DEFAULT_RETRY_SECONDS = 30;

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

  // What scores.js shares: the state tests read, and the games kept in local storage.
  let shared = null;
  let state = null;
  let tableKey = 'builtin';
  let openMovie = null;

  function forgetUnsent(text) {
    try {
      shared.keepUnsent(shared.unsentGames().filter((game) => game.text !== text));
    } catch (error) {
      console.warn('eggrun: the games kept for the table cannot be updated: ' + error.message);
    }
  }

  function playerName() {
    const name = shared.storageItem(NAME_KEY);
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
    state.entries = answer.entries.slice(0, shared.TABLE_ROWS);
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

  // A service that keeps no table for the levels in play says why.
  function showRefusal(answer) {
    title.textContent = 'High scores';
    table.hidden = true;
    empty.textContent = 'No table here: ' + (answer.body.error || 'the service answered ' + answer.status) + '.';
    empty.hidden = false;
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
      showRefusal(answer);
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
    nameInput.value = shared.storageItem(NAME_KEY) || '';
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
    const games = shared.unsentGames();
    for (const game of games) {
      if (!game.name) game.name = name;
    }
    try {
      shared.keepUnsent(games);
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

  // A game has ended (scores.js has kept it when it beats this visit's earlier games): it is
  // sent, under the player's name once there is one.
  function ended(game) {
    if (game.score <= game.earlierBest) {
      report(game, 'not sent: this visit\'s recording also holds a game that scored ' + game.earlierBest +
        ', which the table would count again. Play again for a fresh recording.', 'note');
      return;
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

  // Shows the table the service answered with (answer: {status, body}) and sends the games
  // kept from earlier visits; replay(title, text) replays a movie in the page.
  function open(fromScores, pack, replay, answer) {
    shared = fromScores;
    state = shared.state;
    tableKey = pack;
    openMovie = replay;
    if (answer.status === 200 && Array.isArray(answer.body.entries)) showTable(answer.body);
    else showRefusal(answer);
    section.hidden = false;
    document.getElementById('layout').classList.add('with-scores');
    window.dispatchEvent(new Event('resize'));
    state.shown = true;
    showPlayer();
    if (shared.unsentGames().length === 0) return;
    const name = playerName();
    if (name === null) askName();
    else sendAll(name);
  }

  return {open, ended};
})();
