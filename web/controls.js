// The player's controls: which key and which pad button does each action, kept in local storage,
// and the panel where the player changes them.
'use strict';

const pageControls = (() => {
  const table = eggrunKeyTable;
  const STORAGE_KEY = 'eggrun.controls';

  // {keys: {action: [key names]}, pad: {action: [buttons]}, swapped: the touch layout's sides}
  function defaults() {
    const map = {keys: {}, pad: {}, swapped: false};
    for (const entry of table.ACTIONS) {
      map.keys[entry.action] = entry.keys.slice();
      map.pad[entry.action] = entry.pad.slice();
    }
    return map;
  }

  // What storage holds, each action checked; anything missing or damaged is the default's.
  function load() {
    const map = defaults();
    const kept = pageStorage.setting(STORAGE_KEY);
    if (kept === null || typeof kept !== 'object') return map;
    for (const entry of table.ACTIONS) {
      const keys = kept.keys && kept.keys[entry.action];
      if (Array.isArray(keys) && keys.every((key) => typeof key === 'string' && key.length > 0 && key.length < 40)) {
        map.keys[entry.action] = keys.slice(0, 4);
      }
      const pad = kept.pad && kept.pad[entry.action];
      if (Array.isArray(pad) && pad.every((button) => Number.isInteger(button) && button >= 0 && button < 32)) {
        map.pad[entry.action] = pad.slice(0, 4);
      }
    }
    map.swapped = kept.swapped === true;
    return map;
  }

  let map = load();

  function keep() { pageStorage.keepSetting(STORAGE_KEY, map); }

  // The action a key does, or undefined.
  function keyAction(name) {
    const key = table.keyName(name);
    return table.ACTIONS.map((entry) => entry.action).find((action) => map.keys[action].includes(key));
  }

  function padButtons(action) { return map.pad[action]; }

  // Gives an action one key alone; the key leaves any other action that had it.
  function mapKey(action, name) {
    const key = table.keyName(name);
    for (const other in map.keys) map.keys[other] = map.keys[other].filter((each) => each !== key);
    map.keys[action] = [key];
    keep();
    changed();
  }

  // Gives an action one pad button alone; the button leaves any other action that had it, but
  // Start and pause may share one.
  function mapButton(action, button) {
    const shared = table.SHARED_PAD_ACTIONS.includes(action);
    for (const other in map.pad) {
      if (other === action || (shared && table.SHARED_PAD_ACTIONS.includes(other))) continue;
      map.pad[other] = map.pad[other].filter((each) => each !== button);
    }
    map.pad[action] = [button];
    keep();
    changed();
  }

  function restoreDefaults() {
    map = defaults();
    keep();
    changed();
  }

  // The words the page shows for an action's keys: "TAB or Enter", or "none".
  function shownKeys(action) {
    const keys = map.keys[action];
    return keys.length === 0 ? 'none' : keys.map(table.shownKey).join(' or ');
  }
  function shownButtons(action) {
    const buttons = map.pad[action];
    return buttons.length === 0 ? 'none' : buttons.map(table.shownButton).join(', ');
  }

  // The panel. While it waits for a key or a button, that press is the panel's, not the game's.
  const panel = document.getElementById('controls-panel');
  const rows = document.getElementById('controls-rows');
  const keysTable = document.getElementById('keys');
  const swapBox = document.getElementById('swap-sides');
  let waiting = null;  // {action, device: 'key' or 'pad', cell}

  function buildRows() {
    rows.textContent = '';
    for (const entry of table.ACTIONS) {
      const row = document.createElement('tr');
      const name = document.createElement('td');
      name.textContent = entry.label;
      row.appendChild(name);
      for (const device of ['key', 'pad']) {
        const cell = document.createElement('td');
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.action = entry.action;
        button.dataset.device = device;
        button.textContent = device === 'key' ? shownKeys(entry.action) : shownButtons(entry.action);
        button.setAttribute('aria-label', entry.label + ': change the ' + (device === 'key' ? 'key' : 'pad button'));
        button.addEventListener('click', () => wait(entry.action, device, button));
        cell.appendChild(button);
        row.appendChild(cell);
      }
      rows.appendChild(row);
    }
  }

  function wait(action, device, button) {
    if (waiting !== null) waiting.button.classList.remove('waiting');
    waiting = {action, device, button};
    button.classList.add('waiting');
    button.textContent = device === 'key' ? 'press a key…' : 'press a button…';
  }

  // The key table beside the game and the touch layout follow the mapping.
  function changed() {
    keysTable.textContent = '';
    const shown = [['Move, climb', ['left', 'right', 'up', 'down']], ['Jump', ['jump']], ['Start a game', ['start']],
      ['Quit', ['quit']], ['Pause', ['pause']], ['Volume', ['volumeDown', 'volumeUp']], ['Sound off, on', ['mute']]];
    for (const [label, actions] of shown) {
      const row = keysTable.insertRow();
      row.insertCell().textContent = label;
      row.insertCell().textContent = actions.map(shownKeys).join(' ');
    }
    document.body.classList.toggle('swapped', map.swapped);
    swapBox.checked = map.swapped;
    if (!panel.hidden) buildRows();
    if (typeof pageOptions !== 'undefined') pageOptions.showHint();
  }

  // Takes a key for the panel when it waits for one: true when the key was the panel's.
  function takeKey(event) {
    if (panel.hidden) return false;
    if (waiting === null || waiting.device !== 'key') return false;
    event.preventDefault();
    if (!table.mappableKey(event)) {
      waiting.button.textContent = 'the browser keeps that key: another…';
      return true;
    }
    const action = waiting.action;
    waiting = null;
    mapKey(action, event.key);
    return true;
  }

  // Takes a pad button for the panel when it waits for one: true when it was the panel's.
  function takeButton(button) {
    if (panel.hidden || waiting === null || waiting.device !== 'pad') return false;
    const action = waiting.action;
    waiting = null;
    mapButton(action, button);
    return true;
  }

  function open() {
    pageOptions.pause(true);
    panel.hidden = false;
    buildRows();
  }
  function close() {
    waiting = null;
    panel.hidden = true;
  }

  document.getElementById('controls-button').addEventListener('click', open);
  document.getElementById('controls-done').addEventListener('click', close);
  document.getElementById('controls-defaults').addEventListener('click', () => {
    waiting = null;
    restoreDefaults();
  });
  swapBox.addEventListener('change', () => {
    map.swapped = swapBox.checked;
    keep();
    changed();
  });

  changed();
  window.eggrunControls = {get map() { return map; }, restoreDefaults};
  return {keyAction, padButtons, shownKeys, shownButtons, takeKey, takeButton, isOpen: () => !panel.hidden};
})();
