// The layout module's calls (eggrun-layouts, web/editor/layouts.h) as the editor and the prover make them.
'use strict';

// A layout is handed in as arrays and answers are read back from JSON. A layout here is
// {tiles: 540 codes row 0 first, runner: [x, y], swans: 8 pairs [column, row], lift: column},
// the runner's start in playfield units, CELL_SIZE to a cell.

self.eggrunLayouts = {
  COLUMNS: 20,
  ROWS: 27,
  SLOTS: 8,
  CELL_SIZE: 8,
  // The tiles' codes.
  TILE: {EMPTY: 0, FLOOR: 1, LADDER: 2, EGG: 3, GRAIN: 4},

  json(module, name, types, values) {
    return JSON.parse(module.ccall(name, 'string', types, values));
  },

  // A layout as the module writes it (its tiles as 540 digits), as the page keeps it.
  layoutOf(written) {
    return {tiles: Array.from(written.tiles, (digit) => Number(digit)), runner: written.runner,
      swans: written.swans, lift: written.lift};
  },

  // Reads a pack's text with the game's reader: {name, digest, text, layouts} or {fault}.
  read(module, text) {
    const read = this.json(module, 'layoutsReadPack', ['string'], [text]);
    if (read.layouts) read.layouts = read.layouts.map((layout) => this.layoutOf(layout));
    return read;
  },

  // One of the game's built-in layouts (from 0).
  builtIn(module, layout) {
    return this.layoutOf(this.json(module, 'layoutsBuiltInLayout', ['number'], [layout]));
  },

  // Makes the module's pack the given name and layouts.
  setPack(module, name, layouts) {
    module.ccall('layoutsSetPack', null, ['string', 'number'], [name, layouts.length]);
    const tiles = module._malloc(this.COLUMNS * this.ROWS * 4);
    const swans = module._malloc(this.SLOTS * 2 * 4);
    layouts.forEach((layout, index) => {
      module.HEAP32.set(layout.tiles, tiles >> 2);
      module.HEAP32.set(layout.swans.flat(), swans >> 2);
      module._layoutsSetLayout(index, tiles, layout.runner[0], layout.runner[1], swans, layout.lift);
    });
    module._free(tiles);
    module._free(swans);
  },
};
