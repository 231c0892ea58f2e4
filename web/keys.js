// The keys, in one table: the game's keys as SDL numbers them, for the page; the editor's keys.
'use strict';

const eggrunKeyTable = (() => {
  // control: the on-screen button's data-control; sdl: the number the game and its movies read;
  // names: KeyboardEvent.key as browsers name the key (older ones say Spacebar and Esc).
  const GAME_KEYS = [
    {control: 'up', sdl: 273, names: ['ArrowUp']},
    {control: 'down', sdl: 274, names: ['ArrowDown']},
    {control: 'right', sdl: 275, names: ['ArrowRight']},
    {control: 'left', sdl: 276, names: ['ArrowLeft']},
    {control: 'jump', sdl: 32, names: [' ', 'Spacebar']},
    {control: 'start', sdl: 9, names: ['Tab']},
    {control: 'quit', sdl: 27, names: ['Escape', 'Esc']},
  ];
  // The editor's tile keys pick the tool of that tile's code: 0 empty, 1 floor, 2 ladder, 3 egg,
  // 4 grain.
  const TILE_KEY = /^[0-4]$/;

  // The game's key for a browser's key name, or undefined for a key the game does not read.
  function gameKey(name) {
    const key = GAME_KEYS.find((each) => each.names.includes(name));
    return key ? key.sdl : undefined;
  }

  // The game's key an on-screen button stands for.
  function buttonKey(control) {
    const key = GAME_KEYS.find((each) => each.control === control);
    if (!key) throw new Error('no game key for the button "' + control + '"');
    return key.sdl;
  }

  // What a key does in the editor: 'undo' (Ctrl+Z), 'redo' (Ctrl+Y, Ctrl+Shift+Z), a tile's
  // digit, or null. Cmd stands for Ctrl on a Mac.
  function editorKey(event) {
    if (event.ctrlKey || event.metaKey) {
      const key = event.key.toLowerCase();
      if (key === 'z') return event.shiftKey ? 'redo' : 'undo';
      return key === 'y' ? 'redo' : null;
    }
    return TILE_KEY.test(event.key) && !event.altKey ? event.key : null;
  }

  return {gameKey, buttonKey, editorKey};
})();
