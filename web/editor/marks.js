// The editor's marks: the pack rules after every change, each breach listed and marked, the counts.
'use strict';

const editorMarks = (() => {
  const layouts = self.eggrunLayouts;
  const {COLUMNS, ROWS, CELL_SIZE, TILE} = layouts;
  const EGGS_NEEDED = 12;

  const marksCanvas = document.getElementById('marks');
  const marks = marksCanvas.getContext('2d');
  const rulesList = document.getElementById('rules');
  const rulesOk = document.getElementById('rules-ok');

  // The rules each layout breaks, by layout, as the last change left them.
  let rulesBroken = [];

  // How many pixels of the marks lie on and around a cell's place: for tests to look.
  editorWork.editor.marked = (column, row) => {
    const [x, y, width, height] = editorGrid.markPlace(column, row);
    const data = marks.getImageData(x - 4, y - 4, width + 8, height + 8).data;
    let count = 0;
    for (let i = 3; i < data.length; i += 4) count += data[i] > 0 ? 1 : 0;
    return count;
  };

  // Runs the rules on every layout of the module's pack; answers the breaches of the one in view.
  function check(module, current) {
    rulesBroken = editorWork.work.layouts.map((each, index) => layouts.json(module, 'layoutsCheckRules', ['number'], [index]));
    return rulesBroken[current];
  }

  // The breaches of a layout (from 0) as the last check left them.
  function broken(index) { return rulesBroken[index]; }

  // Where a runner record stands on the marks' canvas: its body's middle.
  function runnerPoint(x, y) {
    const column = Math.min(COLUMNS - 1, Math.max(0, Math.floor(x / CELL_SIZE)));
    const row = Math.min(ROWS - 1, Math.max(0, Math.floor(y / CELL_SIZE)));
    const [left, top, width, height] = editorGrid.markPlace(column, row);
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
    const [x, y, width, height] = editorGrid.markPlace(column, row);
    marks.strokeStyle = colour;
    marks.lineWidth = widthPx;
    marks.strokeRect(x + 1, y + 1, width - 2, height - 2);
  }

  // The swan slots' numbers and the lift's column, then the rules' breaches, then what the
  // proof found.
  function draw(breaches, proof) {
    marks.clearRect(0, 0, marksCanvas.width, marksCanvas.height);
    const current = editorWork.layout();
    if (current.lift > 0 && current.lift <= COLUMNS) {
      for (const column of [current.lift - 1, current.lift]) {
        if (column >= COLUMNS) continue;
        const [x, top, width] = editorGrid.markPlace(column, 0);
        const [, bottom, , height] = editorGrid.markPlace(column, ROWS - 1);
        marks.fillStyle = 'rgba(120, 160, 255, 0.12)';
        marks.fillRect(x, top, width, bottom + height - top);
      }
    }
    current.swans.forEach(([column, row], slot) => {
      if (column < 1 || column > COLUMNS || row < 1 || row > ROWS) return;
      const [x, y] = editorGrid.markPlace(column - 1, ROWS - row);
      label(String(slot), x, y - 14, slot < 4 ? '#ddd' : '#aab');
    });
    breaches.forEach((breach, index) => {
      if (breach.column < 0 || breach.column >= COLUMNS || breach.row < 0 || breach.row >= ROWS) return;
      outline(breach.column, breach.row, '#ff4040', 3);
      const [x, y] = editorGrid.markPlace(breach.column, breach.row);
      label(String(index + 1), x, y, '#ff8080');
    });
    if (!proof) return;
    for (const [column, row] of proof.unreached) {
      const [x, y, width, height] = editorGrid.markPlace(column, row);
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
    const [x, y] = editorGrid.markPlace(column, row);
    label(words, x, y - 14, '#ff90ff');
  }

  function breachText(breach) {
    const where = breach.column >= 0 ? 'cell (' + breach.column + ', ' + breach.row + '): ' : '';
    return where + breach.words;
  }

  // The breaches listed, numbered as they are marked; answers their words.
  function showRules(breaches) {
    rulesList.textContent = '';
    for (const breach of breaches) {
      const item = document.createElement('li');
      item.textContent = breachText(breach);
      rulesList.appendChild(item);
    }
    rulesOk.hidden = breaches.length > 0;
    return breaches.map(breachText);
  }

  function showCounts(current) {
    const count = (code) => current.tiles.filter((tile) => tile === code).length;
    const eggs = count(TILE.EGG);
    const eggCell = document.getElementById('count-eggs');
    eggCell.textContent = eggs + ' of the ' + EGGS_NEEDED + ' needed';
    eggCell.classList.toggle('off', eggs !== EGGS_NEEDED);
    document.getElementById('count-grain').textContent = String(count(TILE.GRAIN));
    document.getElementById('count-ladders').textContent = String(count(TILE.LADDER));
    document.getElementById('count-floors').textContent = String(count(TILE.FLOOR));
  }

  return {check, broken, draw, showRules, showCounts};
})();
