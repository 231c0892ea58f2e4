// The keys, in tables: the player's actions with the game's key codes and their default keys and
// pad buttons; the editor's keys.
'use strict';

const eggrunKeyTable = (() => {
  // Every action the player can map. sdl: the number the game and its movies read, or null for
  // the page's own actions (pause, volume), which never reach the game; keys: KeyboardEvent.key
  // as pressed, normalised by keyName; pad: the standard layout's buttons (0 A, 1 B, 2 X, 3 Y,
  // 4 LB, 5 RB, 8 Back, 9 Start, 10 left stick click, 12 to 15 the d-pad). The defaults take no
  // key a browser keeps for itself.
  const ACTIONS = [
    {action: 'left', label: 'Left', sdl: 276, keys: ['ArrowLeft'], pad: [14]},
    {action: 'right', label: 'Right', sdl: 275, keys: ['ArrowRight'], pad: [15]},
    {action: 'up', label: 'Up, climb', sdl: 273, keys: ['ArrowUp'], pad: [12]},
    {action: 'down', label: 'Down, climb', sdl: 274, keys: ['ArrowDown'], pad: [13]},
    {action: 'jump', label: 'Jump', sdl: 32, keys: [' '], pad: [0, 1, 2, 3]},
    {action: 'start', label: 'Start a game', sdl: 9, keys: ['Tab', 'Enter'], pad: [9]},
    {action: 'quit', label: 'Quit', sdl: 27, keys: ['Escape'], pad: [8]},
    {action: 'pause', label: 'Pause, go on', sdl: null, keys: ['p', 'Pause'], pad: [9]},
    {action: 'volumeDown', label: 'Volume down', sdl: null, keys: ['-'], pad: [4]},
    {action: 'volumeUp', label: 'Volume up', sdl: null, keys: ['=', '+'], pad: [5]},
    {action: 'mute', label: 'Sound off, on', sdl: null, keys: ['m'], pad: [10]},
  ];
  // The pad's Start starts a game on the title and pauses one in play: these two actions may
  // share a button, as the game reads Start only on the title.
  const SHARED_PAD_ACTIONS = ['start', 'pause'];
  // Keys the browser keeps for itself (help, find, reload, caret browsing, full screen, its
  // tools) are never taken for an action; nor is any key held with Ctrl, Alt or Cmd.
  const BROWSER_KEYS = ['F1', 'F3', 'F5', 'F6', 'F7', 'F10', 'F11', 'F12', 'ContextMenu', 'Meta', 'OS', 'Control', 'Alt', 'AltGraph', 'Shift', 'CapsLock'];
  // Older browsers' names for some keys.
  const OLD_NAMES = {Spacebar: ' ', Esc: 'Escape', Left: 'ArrowLeft', Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', Add: '+', Subtract: '-'};
  // What the page shows for a key whose name says too little.
  const SHOWN_NAMES = {' ': 'SPACE', Escape: 'ESC', Tab: 'TAB', Enter: 'Enter', ArrowLeft: '←', ArrowRight: '→', ArrowUp: '↑', ArrowDown: '↓'};
  const PAD_NAMES = ['A', 'B', 'X', 'Y', 'LB', 'RB', 'LT', 'RT', 'Back', 'Start', 'L-stick', 'R-stick', 'd-pad ↑', 'd-pad ↓', 'd-pad ←', 'd-pad →', 'Home'];

  // The editor's tile keys pick the tool of that tile's code: 0 empty, 1 floor, 2 ladder, 3 egg,
  // 4 grain.
  const TILE_KEY = /^[0-4]$/;

  // A key's name as the tables hold it: a letter in lower case whatever Shift or Caps Lock say.
  function keyName(name) {
    if (OLD_NAMES[name] !== undefined) return OLD_NAMES[name];
    return name.length === 1 ? name.toLowerCase() : name;
  }

  // 1 when a key may be taken for an action.
  function mappableKey(event) {
    return !(event.ctrlKey || event.altKey || event.metaKey) && event.key !== 'Unidentified' && event.key !== 'Dead' &&
      !BROWSER_KEYS.includes(event.key);
  }

  function shownKey(name) { return SHOWN_NAMES[name] || (name.length === 1 ? name.toUpperCase() : name); }
  function shownButton(button) { return PAD_NAMES[button] || 'button ' + button; }

  // The game's key an action stands for.
  function actionKey(action) {
    const entry = ACTIONS.find((each) => each.action === action);
    if (!entry || entry.sdl === null) throw new Error('no game key for the action "' + action + '"');
    return entry.sdl;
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

  return {ACTIONS, SHARED_PAD_ACTIONS, keyName, mappableKey, shownKey, shownButton, actionKey, editorKey};
})();
