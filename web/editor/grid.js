// The editor's grid: the layout drawn by the game's own playing frame, its cells' places, painting tiles.
'use strict';

const editorGrid = (() => {
  const {COLUMNS, ROWS} = self.eggrunLayouts;
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;
  // The marks are drawn over the screen at this many times its size.
  const MARKS_FACTOR = 2;
  // The layout is drawn as level 25 shows it: all eight swan slots in use.
  const DRAWN_LEVEL = 24;

  const screenCanvas = document.getElementById('screen');
  const screenContext = screenCanvas.getContext('2d');
  const marksCanvas = document.getElementById('marks');

  // Where the game draws each cell: places[row][column] = [x, y, width, height] on the screen.
  let places = null;

  // Reads where the game draws each cell, once the module has started.
  function measure(module) {
    places = Array.from({length: ROWS}, (unused, row) => Array.from({length: COLUMNS}, (unused2, column) => {
      const place = module._layoutsCellPlace(column, row) >> 2;
      return Array.from(module.HEAP32.subarray(place, place + 4));
    }));
  }

  // The module's pack's layout in view, drawn as the game draws it.
  function draw(module, layout) {
    const colours = module._layoutsDraw(layout, DRAWN_LEVEL);
    const bytes = new Uint8ClampedArray(module.HEAPU8.buffer, colours, SCREEN_WIDTH * SCREEN_HEIGHT * 4);
    screenContext.putImageData(new ImageData(new Uint8ClampedArray(bytes), SCREEN_WIDTH, SCREEN_HEIGHT), 0, 0);
  }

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
    return [x * MARKS_FACTOR, y * MARKS_FACTOR, width * MARKS_FACTOR, height * MARKS_FACTOR];
  }

  // Where a cell's middle lies in the page's viewport: for tests to click.
  editorWork.editor.cellPoint = (column, row) => {
    const box = marksCanvas.getBoundingClientRect();
    const [x, y, width, height] = places[row][column];
    return [box.left + (x + width / 2) * box.width / SCREEN_WIDTH, box.top + (y + height / 2) * box.height / SCREEN_HEIGHT];
  };

  // The cell under a pointer, or null.
  function eventCell(event) {
    const box = marksCanvas.getBoundingClientRect();
    const x = (event.clientX - box.left) / box.width * SCREEN_WIDTH;
    const y = (event.clientY - box.top) / box.height * SCREEN_HEIGHT;
    return cellAt(Math.floor(x), Math.floor(y));
  }

  // The tile being painted while a pointer is down, and the cell it painted last.
  let painting = null;

  marksCanvas.addEventListener('pointerdown', (event) => {
    if (!editorWork.editor.ready) return;
    event.preventDefault();
    // The keys are the editor's again once the grid is touched.
    if (document.activeElement instanceof HTMLElement) document.activeElement.blur();
    const cell = eventCell(event);
    if (cell === null) return;
    const tile = editorTools.paintedTile();
    if (tile === null) {
      editorTools.placeAt(cell[0], cell[1]);
      return;
    }
    marksCanvas.setPointerCapture(event.pointerId);
    painting = {code: tile, changed: false, last: null};
    paintCell(cell);
  });
  // A drag is one change.
  function paintCell(cell) {
    const key = cell[0] + ',' + cell[1];
    if (painting.last === key) return;
    painting.last = key;
    const index = cell[1] * COLUMNS + cell[0];
    if (editorWork.layout().tiles[index] === painting.code) return;
    if (!painting.changed) {
      painting.changed = true;
      editorTools.change(() => { editorWork.layout().tiles[index] = painting.code; });
    } else {
      editorWork.layout().tiles[index] = painting.code;
      editorPage.refresh();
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

  return {measure, draw, markPlace};
})();
