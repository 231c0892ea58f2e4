// The level editor: a pack of up to eight layouts drawn with the game's own tiles (the level
// module draws the playing frame into the game's 8-bit screen), painted with the mouse, touch
// and keys, checked against the pack rules after every change and proven playable in a Web
// Worker (prover.js), saved as a pack file, kept in the page's storage, sent as a link, and
// played in the game's page.
'use strict';

(function () {
  const levels = self.eggrunLevels;
  const COLUMNS = levels.COLUMNS;
  const ROWS = levels.ROWS;
  const SLOTS = levels.SLOTS;
  const EGGS_NEEDED = 12;
  const MOST_LAYOUTS = 8;
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;
  // The screen at twice its size, and the marks drawn over it at that size.
  const FACTOR = 2;
  // The layout is drawn as level 25 shows it: all eight swan slots in use.
  const DRAWN_LEVEL = 24;
  const CELL_SIZE = 8;
  const TILE_EMPTY = 0;
  const TILE_FLOOR = 1;
  const TILE_LADDER = 2;
  const TILE_EGG = 3;
  const TILE_GRAIN = 4;
  const TILE_NAMES = ['empty', 'a floor', 'a ladder', 'an egg', 'grain'];
  // The work, kept in local storage after every change.
  const WORK_KEY = 'eggrun.editor';
  // What the game's page reads (web/page.js): the pack handed to it, the packs proven sound, the
  // links to a pack (web/shared.js).
  const {PACK_KEY, MOST_PACK_BYTES, PACK_LINK_PREFIX: LINK_PREFIX, sessionItem} = eggrunShared;
  const MOST_UNDO = 500;
  // Proofs kept, by layout, so that a layout met again is not proven again.
  const MOST_PROOFS = 64;
  // How many steps of a trace are shown: the first and the last few.
  const TRACE_SHOWN = 10;

  const screenCanvas = document.getElementById('screen');
  const screenContext = screenCanvas.getContext('2d');
  const marksCanvas = document.getElementById('marks');
  const marks = marksCanvas.getContext('2d');
  const nameInput = document.getElementById('pack-name');
  const tabs = document.getElementById('tabs');
  const addLayoutButton = document.getElementById('add-layout');
  const removeLayoutButton = document.getElementById('remove-layout');
  const openPackButton = document.getElementById('open-pack');
  const openPackFile = document.getElementById('open-pack-file');
  const savePackButton = document.getElementById('save-pack');
  const builtInChoice = document.getElementById('built-in-choice');
  const fromBuiltInButton = document.getElementById('from-built-in');
  const copyLinkButton = document.getElementById('copy-link');
  const playButton = document.getElementById('play');
  const message = document.getElementById('message');
  const linkBox = document.getElementById('link-box');
  const linkText = document.getElementById('link-text');
  const playLinkText = document.getElementById('play-link-text');
  const swanSlot = document.getElementById('swan-slot');
  const undoButton = document.getElementById('undo');
  const redoButton = document.getElementById('redo');
  const rulesList = document.getElementById('rules');
  const rulesOk = document.getElementById('rules-ok');
  const verdict = document.getElementById('verdict');
  const findingsList = document.getElementById('proof-findings');
  const traceList = document.getElementById('trace');
  const packText = document.getElementById('pack-text');

  let module = null;
  // Where the game draws each cell: places[row][column] = [x, y, width, height] on the screen.
  let places = null;
  // The work: {name, layouts, current}; a layout is {tiles, runner, swans, lift} (calls.js).
  let work = null;
  const undone = [];
  const redone = [];
  let tool = String(TILE_FLOOR);
  // The rules each layout breaks, by layout, as the last change left them.
  let rulesBroken = [];
  // Proofs by the layout's text: {proof, ms}.
  const proofs = new Map();

  // What tests read: the rules' time from a change to the marks, the proofs' times, the
  // breaches and verdict shown, the pack's text shown and saved.
  const editor = {ready: false, error: null, changes: 0, rulesMs: [], proofs: [], breaches: [], verdict: '',
    packText: '', savedText: null, link: null, playLink: null};
  window.eggrunEditor = editor;
  // Where a cell's middle lies in the page's viewport, and how many pixels of the marks lie on
  // a cell's place: for tests to click and to look.
  editor.cellPoint = (column, row) => {
    const box = marksCanvas.getBoundingClientRect();
    const [x, y, width, height] = places[row][column];
    return [box.left + (x + width / 2) * box.width / SCREEN_WIDTH, box.top + (y + height / 2) * box.height / SCREEN_HEIGHT];
  };
  editor.marked = (column, row) => {
    const [x, y, width, height] = markPlace(column, row);
    const data = marks.getImageData(x - 4, y - 4, width + 8, height + 8).data;
    let count = 0;
    for (let i = 3; i < data.length; i += 4) count += data[i] > 0 ? 1 : 0;
    return count;
  };

  function showMessage(text, isNote) {
    message.textContent = text;
    message.classList.toggle('note', !!isNote);
    message.hidden = false;
  }

  // ---- The work ----

  function emptyLayout() {
    const tiles = new Array(COLUMNS * ROWS).fill(TILE_EMPTY);
    for (let column = 0; column < COLUMNS; ++column) tiles[(ROWS - 1) * COLUMNS + column] = TILE_FLOOR;
    return {tiles, runner: [CELL_SIZE, (ROWS - 2) * CELL_SIZE], swans: Array.from({length: SLOTS}, () => [0, 0]), lift: 0};
  }

  function layoutKey(layout) { return JSON.stringify(layout); }

  function validWork(kept) {
    return kept && typeof kept.name === 'string' && Array.isArray(kept.layouts) && kept.layouts.length >= 1 &&
      kept.layouts.length <= MOST_LAYOUTS && kept.layouts.every((layout) => Array.isArray(layout.tiles) &&
        layout.tiles.length === COLUMNS * ROWS && Array.isArray(layout.runner) && Array.isArray(layout.swans) &&
        layout.swans.length === SLOTS && Number.isInteger(layout.lift));
  }

  function keepWork() {
    try {
      window.localStorage.setItem(WORK_KEY, JSON.stringify(work));
    } catch (error) {
      showMessage('The work cannot be kept in this browser: ' + error.message);
    }
  }

  // Keeps the work as it stands for undo, before a change; the oldest goes past MOST_UNDO.
  function remember() {
    undone.push(JSON.stringify(work));
    if (undone.length > MOST_UNDO) undone.shift();
    redone.length = 0;
  }

  // Every change goes through here: the work before it is kept for undo.
  function change(apply) {
    remember();
    apply();
    refresh();
  }

  function undo() {
    if (undone.length === 0) return;
    redone.push(JSON.stringify(work));
    work = JSON.parse(undone.pop());
    refresh();
  }

  function redo() {
    if (redone.length === 0) return;
    undone.push(JSON.stringify(work));
    work = JSON.parse(redone.pop());
    refresh();
  }

  function layout() { return work.layouts[work.current]; }

  // ---- Drawing, the rules and the marks ----

  function cellAt(screenX, screenY) {
    // The upper row's picture covers the line it shares with the row below.
    for (let row = 0; row < ROWS; ++row) {
      for (let column = 0; column < COLUMNS; ++column) {
        const [x, y, width, height] = places[row][column];
        if (screenX >= x && screenX < x + width && screenY >= y && screenY < y + height) return [column, row];
      }
    }
    return null;
  }

  // A cell's place on the marks' canvas.
  function markPlace(column, row) {
    const [x, y, width, height] = places[row][column];
    return [x * FACTOR, y * FACTOR, width * FACTOR, height * FACTOR];
  }

  // Where a runner record stands on the marks' canvas: its body's middle.
  function runnerPoint(x, y) {
    const column = Math.min(COLUMNS - 1, Math.max(0, Math.floor(x / CELL_SIZE)));
    const row = Math.min(ROWS - 1, Math.max(0, Math.floor(y / CELL_SIZE)));
    const [left, top, width, height] = markPlace(column, row);
    return [left + (x % CELL_SIZE + CELL_SIZE / 2) / CELL_SIZE * width, top + height / 2];
  }

  function label(text, x, y, colour) {
    marks.font = 'bold 12px sans-serif';
    const width = marks.measureText(text).width + 4;
    marks.fillStyle = colour;
    marks.fillRect(x, y, width, 14);
    marks.fillStyle = '#000';
    marks.fillText(text, x + 2, y + 11);
  }

  function outline(column, row, colour, widthPx) {
    const [x, y, width, height] = markPlace(column, row);
    marks.strokeStyle = colour;
    marks.lineWidth = widthPx;
    marks.strokeRect(x + 1, y + 1, width - 2, height - 2);
  }

  // The swan slots' numbers and the lift's column, then the rules' breaches, then what the
  // proof found.
  function drawMarks(breaches, proof) {
    marks.clearRect(0, 0, marksCanvas.width, marksCanvas.height);
    const current = layout();
    if (current.lift > 0 && current.lift <= COLUMNS) {
      for (const column of [current.lift - 1, current.lift]) {
        if (column >= COLUMNS) continue;
        const [x, top, width] = markPlace(column, 0);
        const [, bottom, , height] = markPlace(column, ROWS - 1);
        marks.fillStyle = 'rgba(120, 160, 255, 0.12)';
        marks.fillRect(x, top, width, bottom + height - top);
      }
    }
    current.swans.forEach(([column, row], slot) => {
      if (column < 1 || column > COLUMNS || row < 1 || row > ROWS) return;
      const [x, y] = markPlace(column - 1, ROWS - row);
      label(String(slot), x, y - 14, slot < 4 ? '#ddd' : '#aab');
    });
    breaches.forEach((breach, index) => {
      if (breach.column < 0 || breach.column >= COLUMNS || breach.row < 0 || breach.row >= ROWS) return;
      outline(breach.column, breach.row, '#ff4040', 3);
      const [x, y] = markPlace(breach.column, breach.row);
      label(String(index + 1), x, y, '#ff8080');
    });
    if (!proof) return;
    for (const [column, row] of proof.unreached) {
      const [x, y, width, height] = markPlace(column, row);
      marks.strokeStyle = '#ffa020';
      marks.lineWidth = 3;
      marks.beginPath();
      marks.ellipse(x + width / 2, y + height / 2, width / 2 + 4, height / 2 + 6, 0, 0, 2 * Math.PI);
      marks.stroke();
    }
    if (proof.stranded) {
      marks.strokeStyle = '#ff60ff';
      marks.lineWidth = 2;
      marks.beginPath();
      proof.stranded.path.forEach(([x, y], index) => {
        const [px, py] = runnerPoint(x, y);
        if (index === 0) marks.moveTo(px, py);
        else marks.lineTo(px, py);
      });
      marks.stroke();
      markRunnerCell(proof.stranded, 'no way back');
    }
    if (proof.hovering) markRunnerCell(proof.hovering, 'hovering');
  }

  // Outlines the cell a runner the proof found stands in, with what is wrong there.
  function markRunnerCell(place, words) {
    const column = Math.floor(place.x / CELL_SIZE);
    const row = Math.floor(place.y / CELL_SIZE);
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS) return;
    outline(column, row, '#ff60ff', 4);
    const [x, y] = markPlace(column, row);
    label(words, x, y - 14, '#ff90ff');
  }

  function showCounts(current) {
    const count = (code) => current.tiles.filter((tile) => tile === code).length;
    const eggs = count(TILE_EGG);
    const eggCell = document.getElementById('count-eggs');
    eggCell.textContent = eggs + ' of the ' + EGGS_NEEDED + ' needed';
    eggCell.classList.toggle('off', eggs !== EGGS_NEEDED);
    document.getElementById('count-grain').textContent = String(count(TILE_GRAIN));
    document.getElementById('count-ladders').textContent = String(count(TILE_LADDER));
    document.getElementById('count-floors').textContent = String(count(TILE_FLOOR));
  }

  function breachText(breach) {
    const where = breach.column >= 0 ? 'cell (' + breach.column + ', ' + breach.row + '): ' : '';
    return where + breach.words;
  }

  function showRules(breaches) {
    rulesList.textContent = '';
    for (const breach of breaches) {
      const item = document.createElement('li');
      item.textContent = breachText(breach);
      rulesList.appendChild(item);
    }
    rulesOk.hidden = breaches.length > 0;
  }

  function showTabs() {
    tabs.textContent = '';
    work.layouts.forEach((each, index) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.textContent = String(index + 1);
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-selected', index === work.current ? 'true' : 'false');
      tab.classList.toggle('chosen', index === work.current);
      const proof = proofs.get(layoutKey(each));
      const sound = rulesBroken[index].length === 0 && proof && proof.proof.failures.length === 0;
      const bad = rulesBroken[index].length > 0 || (proof && proof.proof.failures.length > 0);
      tab.classList.toggle('sound', !!sound);
      tab.classList.toggle('bad', !!bad);
      tab.title = 'layout ' + (index + 1) + (sound ? ': sound' : bad ? ': not sound' : '');
      tab.addEventListener('click', () => {
        work.current = index;
        refresh();
      });
      tabs.appendChild(tab);
    });
    addLayoutButton.disabled = work.layouts.length >= MOST_LAYOUTS;
    removeLayoutButton.disabled = work.layouts.length <= 1;
  }

  // After every change: the module's pack, the picture, the rules and their marks (timed), then
  // the counts, the tabs, the pack's text, the work kept, and the proofs wanted.
  function refresh() {
    const began = performance.now();
    levels.setPack(module, work.name, work.layouts);
    const colours = module._levelsDraw(work.current, DRAWN_LEVEL);
    const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, colours, SCREEN_WIDTH * SCREEN_HEIGHT * 4);
    screenContext.putImageData(new ImageData(new Uint8ClampedArray(bytes), SCREEN_WIDTH, SCREEN_HEIGHT), 0, 0);
    rulesBroken = work.layouts.map((each, index) => levels.json(module, 'levelsCheckRules', ['number'], [index]));
    const breaches = rulesBroken[work.current];
    const known = proofs.get(layoutKey(layout()));
    drawMarks(breaches, breaches.length === 0 && known ? known.proof : null);
    editor.rulesMs.push(performance.now() - began);
    editor.changes += 1;
    editor.breaches = breaches.map(breachText);
    showRules(breaches);
    showCounts(layout());
    if (nameInput.value !== work.name) nameInput.value = work.name;
    const written = levels.json(module, 'levelsWritePack', [], []);
    editor.packText = written.text;
    packText.textContent = written.text;
    undoButton.disabled = undone.length === 0;
    redoButton.disabled = redone.length === 0;
    for (const button of document.querySelectorAll('#tools button')) button.classList.toggle('chosen', button.dataset.tool === tool);
    keepWork();
    wantProofs();
    showTabs();
    showVerdict();
  }

  // ---- The proof, in a worker ----

  let worker = null;
  let proving = null;  // {id, key, index}
  let jobs = 0;

  function stopProof() {
    if (worker !== null) worker.terminate();
    worker = null;
    proving = null;
  }

  function startProof(index) {
    const key = layoutKey(work.layouts[index]);
    if (proving !== null && proving.key === key) return;
    stopProof();
    worker = new Worker('prover.js');
    const failed = (why) => {
      editor.error = why;
      showMessage('The proof could not run: ' + editor.error);
      stopProof();
    };
    worker.onmessage = (event) => {
      const answer = event.data;
      if (answer.kind === 'fault') {
        failed(answer.fault);
        return;
      }
      if (proving === null || answer.id !== proving.id) return;
      if (proofs.size >= MOST_PROOFS) proofs.delete(proofs.keys().next().value);
      proofs.set(proving.key, {proof: answer.proof, ms: answer.ms});
      editor.proofs.push({layout: proving.index, ms: answer.ms, states: answer.proof.states, failures: answer.proof.failures.length});
      proving = null;
      refreshProofs();
    };
    worker.onerror = (event) => failed('the prover stopped: ' + (event.message || 'it could not be loaded'));
    jobs += 1;
    proving = {id: jobs, key, index};
    worker.postMessage({kind: 'layout', id: jobs, name: work.name, layout: work.layouts[index]});
  }

  // The layout in view is proven first, then every other whose rules hold; a proof of a layout
  // that has changed since is ended.
  function wantProofs() {
    const order = [work.current].concat(work.layouts.map((each, index) => index).filter((index) => index !== work.current));
    for (const index of order) {
      if (rulesBroken[index].length > 0 || proofs.has(layoutKey(work.layouts[index]))) continue;
      startProof(index);
      return;
    }
    if (proving !== null) stopProof();
  }

  function refreshProofs() {
    const breaches = rulesBroken[work.current];
    const known = proofs.get(layoutKey(layout()));
    drawMarks(breaches, breaches.length === 0 && known ? known.proof : null);
    wantProofs();
    showTabs();
    showVerdict();
  }

  function cellWords(x, y) { return 'cell (' + Math.floor(x / CELL_SIZE) + ', ' + Math.floor(y / CELL_SIZE) + ')'; }

  // How the runner gets to where it is stranded, told at the moments it takes off, lands, or
  // takes and leaves a ladder.
  function traceSteps(path) {
    const steps = [];
    let before = null;
    for (const [x, y, airborne, onLadder] of path) {
      let step = null;
      if (before === null) step = 'starts at ' + cellWords(x, y);
      else if (airborne && !before.airborne) step = 'leaves the ground at ' + cellWords(x, y);
      else if (!airborne && before.airborne) step = 'lands at ' + cellWords(x, y);
      else if (onLadder && !before.onLadder) step = 'takes the ladder at ' + cellWords(x, y);
      else if (!onLadder && before.onLadder) step = 'leaves the ladder at ' + cellWords(x, y);
      if (step !== null) steps.push(step);
      before = {airborne, onLadder};
    }
    const last = path[path.length - 1];
    steps.push('stands at ' + cellWords(last[0], last[1]) + ', from where no way leads back to the start');
    if (steps.length <= TRACE_SHOWN) return steps;
    return [steps[0], '…'].concat(steps.slice(steps.length - (TRACE_SHOWN - 2)));
  }

  function showVerdict() {
    findingsList.textContent = '';
    traceList.textContent = '';
    const set = (text, kind) => {
      verdict.textContent = text;
      verdict.className = kind;
      editor.verdict = text;
    };
    if (rulesBroken[work.current].length > 0) {
      set('The proof waits until every rule holds.', 'waiting');
    } else {
      const known = proofs.get(layoutKey(layout()));
      if (!known) {
        set('Proving that the layout can be played…', 'waiting');
      } else if (known.proof.failures.length === 0) {
        set('playable (proven in ' + Math.round(known.ms) + ' ms over ' + known.proof.states + ' runner states)', 'playable');
      } else {
        set('Not playable:', 'unplayable');
        const proof = known.proof;
        editor.shownProof = proof;
        const add = (list, text) => {
          const item = document.createElement('li');
          item.textContent = text;
          list.appendChild(item);
        };
        const tiles = layout().tiles;
        for (const [column, row] of proof.unreached) {
          add(findingsList, 'no reachable state takes ' + TILE_NAMES[tiles[row * COLUMNS + column]] + ' at cell (' + column + ', ' + row + ')');
        }
        if (proof.stranded) {
          add(findingsList, 'from ' + cellWords(proof.stranded.x, proof.stranded.y) + ' the start cannot be reached again' +
            (proof.stranded.liftY >= 0 ? ' (the lift at y ' + proof.stranded.liftY + ')' : '') + '; the runner gets there so:');
          for (const step of traceSteps(proof.stranded.path)) add(traceList, step);
        }
        if (proof.hovering) add(findingsList, 'the runner is left hovering at ' + cellWords(proof.hovering.x, proof.hovering.y) + ', and no control moves it');
        // What the places above do not say: the counts, and the proof's own doubts.
        for (const failure of proof.failures) {
          if (/ in all /.test(failure) || /^the (lift|proof|movement)|^updateRunner/.test(failure)) add(findingsList, failure);
        }
      }
    }
    const sound = work.layouts.every((each, index) => {
      const proof = proofs.get(layoutKey(each));
      return rulesBroken[index].length === 0 && proof && proof.proof.failures.length === 0;
    });
    playButton.disabled = !sound;
    playButton.title = sound ? 'plays the pack from this layout in the game' : 'every layout must keep the rules and be proven playable first';
  }

  // ---- Tools: mouse, touch and keys ----

  function chooseTool(name) {
    tool = name;
    for (const button of document.querySelectorAll('#tools button')) button.classList.toggle('chosen', button.dataset.tool === tool);
  }
  for (const button of document.querySelectorAll('#tools button')) {
    button.addEventListener('click', () => chooseTool(button.dataset.tool));
  }
  swanSlot.addEventListener('change', () => chooseTool('swan'));

  // One click of the runner, a swan slot or the lift: placed, or taken away where it is.
  function placeAt(column, row) {
    const current = layout();
    if (tool === 'runner') {
      const x = column * CELL_SIZE;
      const y = row * CELL_SIZE;
      if (current.runner[0] !== x || current.runner[1] !== y) change(() => { layout().runner = [x, y]; });
    } else if (tool === 'swan') {
      const slot = Number(swanSlot.value);
      const at = [column + 1, ROWS - row];
      const same = current.swans[slot][0] === at[0] && current.swans[slot][1] === at[1];
      change(() => { layout().swans[slot] = same ? [0, 0] : at; });
    } else if (tool === 'lift') {
      const lift = column + 1;
      change(() => { layout().lift = current.lift === lift ? 0 : lift; });
    }
  }

  // The tile being painted while a pointer is down, and the cell it painted last.
  let painting = null;

  function eventCell(event) {
    const box = marksCanvas.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width * SCREEN_WIDTH;
    const y = (event.clientY - box.top) / box.height * SCREEN_HEIGHT;
    return cellAt(Math.floor(x), Math.floor(y));
  }

  marksCanvas.addEventListener('pointerdown', (event) => {
    if (!editor.ready) return;
    event.preventDefault();
    // The keys are the editor's again once the grid is touched.
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    const cell = eventCell(event);
    if (cell === null) return;
    if (!/^[0-4]$/.test(tool)) {
      placeAt(cell[0], cell[1]);
      return;
    }
    marksCanvas.setPointerCapture(event.pointerId);
    painting = {code: Number(tool), changed: false, last: null};
    paintCell(cell);
  });
  function paintCell(cell) {
    const key = cell[0] + ',' + cell[1];
    if (painting.last === key) return;
    painting.last = key;
    const index = cell[1] * COLUMNS + cell[0];
    if (layout().tiles[index] === painting.code) return;
    if (!painting.changed) {
      painting.changed = true;
      change(() => { layout().tiles[index] = painting.code; });
    } else {
      layout().tiles[index] = painting.code;
      refresh();
    }
  }
  marksCanvas.addEventListener('pointermove', (event) => {
    if (painting === null) return;
    const cell = eventCell(event);
    if (cell !== null) paintCell(cell);
  });
  const endPainting = () => { painting = null; };
  marksCanvas.addEventListener('pointerup', endPainting);
  marksCanvas.addEventListener('pointercancel', endPainting);
  marksCanvas.addEventListener('lostpointercapture', endPainting);
  marksCanvas.addEventListener('contextmenu', (event) => event.preventDefault());

  window.addEventListener('keydown', (event) => {
    const typing = event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement;
    if ((event.ctrlKey || event.metaKey) && !typing) {
      const key = event.key.toLowerCase();
      if (key === 'z' && !event.shiftKey) undo();
      else if (key === 'y' || (key === 'z' && event.shiftKey)) redo();
      else return;
      event.preventDefault();
      return;
    }
    if (!typing && /^[0-4]$/.test(event.key) && !event.altKey) {
      chooseTool(event.key);
      event.preventDefault();
    }
  });
  undoButton.addEventListener('click', undo);
  redoButton.addEventListener('click', redo);

  // ---- The pack: its name, its layouts, opened, saved, sent and played ----

  let namedLast = false;
  nameInput.addEventListener('input', () => {
    // A run of typing is one change.
    if (!namedLast) remember();
    namedLast = true;
    work.name = nameInput.value;
    refresh();
  });
  nameInput.addEventListener('blur', () => { namedLast = false; });

  addLayoutButton.addEventListener('click', () => {
    if (work.layouts.length >= MOST_LAYOUTS) return;
    change(() => {
      work.layouts.push(emptyLayout());
      work.current = work.layouts.length - 1;
    });
  });
  removeLayoutButton.addEventListener('click', () => {
    if (work.layouts.length <= 1) return;
    change(() => {
      work.layouts.splice(work.current, 1);
      work.current = Math.min(work.current, work.layouts.length - 1);
    });
  });
  fromBuiltInButton.addEventListener('click', () => {
    const chosen = Number(builtInChoice.value);
    change(() => { work.layouts[work.current] = levels.builtIn(module, chosen); });
    showMessage('Layout ' + (work.current + 1) + ' now starts from the built-in layout ' + (chosen + 1) + '.', true);
  });

  // A pack's text put in place of the work (the work before it stays for undo).
  function openPackText(text, title) {
    if (text.length > MOST_PACK_BYTES) {
      showMessage('The level pack ' + title + ' is larger than ' + MOST_PACK_BYTES + ' bytes.');
      return false;
    }
    const read = levels.read(module, text);
    if (read.fault) {
      showMessage('The level pack ' + title + ' does not read: ' + read.fault);
      return false;
    }
    change(() => {
      work = {name: read.name, layouts: read.layouts, current: 0};
    });
    showMessage('Opened the level pack ' + read.name + ' (' + read.layouts.length + (read.layouts.length === 1 ? ' layout).' : ' layouts).'), true);
    return true;
  }
  openPackButton.addEventListener('click', () => openPackFile.click());
  openPackFile.addEventListener('change', () => {
    const file = openPackFile.files[0];
    openPackFile.value = '';
    if (!file) return;
    file.text().then((text) => openPackText(text, file.name), (error) => showMessage('The file ' + file.name + ' could not be read: ' + error.message));
  });

  // The pack's text as the game's writer makes it, or null (said) when it would not read back.
  function writtenPack() {
    levels.setPack(module, work.name, work.layouts);
    const text = levels.json(module, 'levelsWritePack', [], []).text;
    const read = levels.read(module, text);
    if (read.fault) {
      showMessage('The pack cannot be written as it is: ' + read.fault.replace(/^line \d+, column \d+: /, ''));
      return null;
    }
    return text;
  }

  function fileName() {
    const base = work.name.trim().replace(/[^A-Za-z0-9_.-]+/g, '-').replace(/^[-.]+|-+$/g, '');
    return (base || 'level-pack') + '.pack';
  }

  savePackButton.addEventListener('click', () => {
    const text = writtenPack();
    if (text === null) return;
    eggrunShared.download(text, fileName());
    editor.savedText = text;
    showMessage('Saved as ' + fileName() + '.', true);
  });

  copyLinkButton.addEventListener('click', () => {
    const text = writtenPack();
    if (text === null) return;
    if (typeof CompressionStream === 'undefined') {
      showMessage('This browser cannot compress a pack into a link.');
      return;
    }
    eggrunShared.linkData(text).then((data) => {
      const base = window.location.origin + window.location.pathname.replace(/[^/]*$/, '');
      editor.link = base + 'editor.html' + LINK_PREFIX + data;
      editor.playLink = base + 'index.html' + LINK_PREFIX + data;
      linkText.value = editor.link;
      playLinkText.value = editor.playLink;
      linkBox.hidden = false;
      const copied = navigator.clipboard ? navigator.clipboard.writeText(editor.link) : Promise.reject(new Error('no clipboard'));
      copied.then(() => showMessage('The link is copied (' + editor.link.length + ' characters); the second one plays the pack.', true),
        () => {
          showMessage('Copy the link from the box below (' + editor.link.length + ' characters); the second one plays the pack.', true);
          linkText.select();
        });
    }, (error) => showMessage('No link could be made: ' + error.message));
  });

  // The game's page plays the pack from the layout in view; the pack is proven here already.
  playButton.addEventListener('click', () => {
    if (playButton.disabled) return;
    const text = writtenPack();
    if (text === null) return;
    try {
      eggrunShared.noteProven(text);
      window.sessionStorage.setItem(PACK_KEY, JSON.stringify({text, file: fileName(), start: work.current, from: 'editor'}));
    } catch (error) {
      showMessage('The pack cannot be handed to the game here: ' + error.message);
      return;
    }
    window.location.assign('index.html');
  });

  // ---- Starting ----

  async function start() {
    module = window.Module;
    if (module._levelsStartDrawing() !== 0) {
      editor.error = 'the game\'s pictures could not be loaded';
      showMessage('The editor cannot start: ' + editor.error + '.');
      return;
    }
    places = Array.from({length: ROWS}, (unused, row) => Array.from({length: COLUMNS}, (unused2, column) => {
      const place = module._levelsCellPlace(column, row) >> 2;
      return Array.from(module.HEAP32.subarray(place, place + 4));
    }));
    // Back from playing a layout: the game's page plays the built-in levels again.
    const handed = sessionItem(PACK_KEY);
    if (handed && handed.from === 'editor') {
      try {
        window.sessionStorage.removeItem(PACK_KEY);
      } catch (error) {
        // Nothing to take back.
      }
    }
    let kept = null;
    try {
      kept = JSON.parse(window.localStorage.getItem(WORK_KEY));
    } catch (error) {
      kept = null;
    }
    work = validWork(kept) ? kept : {name: 'My pack', layouts: [emptyLayout()], current: 0};
    work.current = Math.min(Math.max(0, Number(work.current) || 0), work.layouts.length - 1);
    editor.ready = true;
    refresh();
    if (window.location.hash.startsWith(LINK_PREFIX)) {
      try {
        const text = await eggrunShared.linkText(window.location.hash.slice(LINK_PREFIX.length), 'pack', MOST_PACK_BYTES);
        openPackText(text, 'in this link');
      } catch (error) {
        showMessage('This link is damaged or cut short: ' + error.message + '. The work stays as it was.');
      }
      // A reload keeps the work from here on, not the link's pack.
      window.history.replaceState(null, '', window.location.pathname);
    }
  }

  // A link pasted into the address of this very page changes only the fragment.
  window.addEventListener('hashchange', () => {
    if (window.location.hash.startsWith(LINK_PREFIX)) window.location.reload();
  });

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { start(); },
    onAbort: (what) => {
      editor.error = 'the level module stopped: ' + what;
      showMessage('The editor stopped: ' + what);
    },
  };
  const script = document.createElement('script');
  script.src = 'eggrun-levels.js';
  script.onerror = () => {
    editor.error = 'eggrun-levels.js could not be loaded';
    showMessage('The editor cannot start: ' + editor.error + '.');
  };
  document.body.appendChild(script);
})();
