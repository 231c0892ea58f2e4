// The editor's tools and undo: the tool in hand, the runner, swans and lift placed, keys, undo and redo.
'use strict';

const editorTools = (() => {
  const {ROWS, CELL_SIZE, TILE} = self.eggrunLayouts;
  const MOST_UNDO = 500;

  const swanSlot = document.getElementById('swan-slot');
  const undoButton = document.getElementById('undo');
  const redoButton = document.getElementById('redo');
  const toolButtons = document.querySelectorAll('#tools button');

  // A tile's code as a digit ('0' to '4'), or 'runner', 'swan' or 'lift'.
  let tool = String(TILE.FLOOR);
  // The work before each change, and the work before each undo.
  const undone = [];
  const redone = [];

  // The tile the tool paints, or null for a tool that places.
  function paintedTile() { return /^[0-4]$/.test(tool) ? Number(tool) : null; }

  function choose(name) {
    tool = name;
    showTool();
  }
  function showTool() {
    for (const button of toolButtons) button.classList.toggle('chosen', button.dataset.tool === tool);
  }
  for (const button of toolButtons) button.addEventListener('click', () => choose(button.dataset.tool));
  swanSlot.addEventListener('change', () => choose('swan'));

  // Keeps the work as it stands for undo, before a change; the oldest goes past MOST_UNDO.
  function remember() {
    undone.push(editorWork.snapshot());
    if (undone.length > MOST_UNDO) undone.shift();
    redone.length = 0;
  }

  // Every change goes through here: the work before it is kept for undo.
  function change(apply) {
    remember();
    apply();
    editorPage.refresh();
  }

  function undo() {
    if (undone.length === 0) return;
    redone.push(editorWork.snapshot());
    editorWork.restore(undone.pop());
    editorPage.refresh();
  }

  function redo() {
    if (redone.length === 0) return;
    undone.push(editorWork.snapshot());
    editorWork.restore(redone.pop());
    editorPage.refresh();
  }

  // After every change: the tool in hand and whether there is anything to undo or redo.
  function show() {
    undoButton.disabled = undone.length === 0;
    redoButton.disabled = redone.length === 0;
    showTool();
  }

  // One click of the runner, a swan slot or the lift: placed, or taken away where it is.
  function placeAt(column, row) {
    const current = editorWork.layout();
    if (tool === 'runner') {
      const x = column * CELL_SIZE;
      const y = row * CELL_SIZE;
      if (current.runner[0] !== x || current.runner[1] !== y) change(() => { editorWork.layout().runner = [x, y]; });
    } else if (tool === 'swan') {
      const slot = Number(swanSlot.value);
      const at = [column + 1, ROWS - row];
      const same = current.swans[slot][0] === at[0] && current.swans[slot][1] === at[1];
      change(() => { editorWork.layout().swans[slot] = same ? [0, 0] : at; });
    } else if (tool === 'lift') {
      const lift = column + 1;
      change(() => { editorWork.layout().lift = current.lift === lift ? 0 : lift; });
    }
  }

  window.addEventListener('keydown', (event) => {
    // Keys typed into the pack's name or a choice are theirs.
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    const action = eggrunKeyTable.editorKey(event);
    if (action === null) return;
    if (action === 'undo') undo();
    else if (action === 'redo') redo();
    else choose(action);
    event.preventDefault();
  });
  undoButton.addEventListener('click', undo);
  redoButton.addEventListener('click', redo);

  return {paintedTile, placeAt, remember, change, show};
})();
