// The page's input: keys, the on-screen buttons and d-pad of a touch screen, and gamepads, each
// through the player's controls, collected for the game's event source in the game's own codes.
'use strict';

const eggrunInput = (() => {
  const KEY_DOWN = 1;
  const KEY_UP = 2;
  const PAD_BUTTONS = 17;
  const STICK_MOST = 32767;
  const STATE_TITLE = 1;
  // The page's pads are read this often for its own actions (pause, volume) and for the
  // controls panel: the game itself reads them once a pass.
  const PAD_POLL_MS = 25;
  // The standard layout's buttons the game's pad code reads (web/page.cpp), by action.
  const GAME_PAD_BUTTONS = {jump: 0, quit: 8, start: 9, up: 12, down: 13, left: 14, right: 15};

  const linkText = document.getElementById('link-text');

  // Keys and on-screen buttons, collected until the game's next pass takes them.
  const pendingKeys = [];
  const heldKeys = new Set();
  function press(code) {
    pageSound.start();
    if (pageGame.mode === 'events' || heldKeys.has(code)) return;
    heldKeys.add(code);
    pendingKeys.push(KEY_DOWN << 16 | code);
  }
  function release(code) {
    if (!heldKeys.has(code)) return;
    heldKeys.delete(code);
    pendingKeys.push(KEY_UP << 16 | code);
  }
  // A key pressed and let go, as the on-screen Quit does: the game takes one a pass.
  function pressAndRelease(code) {
    press(code);
    release(code);
  }
  window.eggrunKeys = {
    take: () => (pendingKeys.length > 0 ? pendingKeys.shift() : -1),
    held: () => Array.from(heldKeys).sort((a, b) => a - b),
  };

  // A game action's key pressed or let go. While the game is paused the game's keys wait,
  // but for quit, which quits the paused game; a key let go always reaches the game, so that
  // nothing stays held.
  function gameAction(action, down) {
    const code = eggrunKeyTable.actionKey(action);
    if (!down) {
      release(code);
    } else if (!pageOptions.paused) {
      press(code);
    } else if (action === 'quit') {
      pageOptions.quit();
    }
  }

  function isGameAction(action) { return eggrunKeyTable.ACTIONS.find((entry) => entry.action === action).sdl !== null; }

  // The key's action, or undefined when the key is not the game's or belongs to a box of the page.
  function keyAction(event) {
    if (event.target === linkText) return undefined;
    const tag = event.target && event.target.tagName;
    if (tag === 'INPUT' || tag === 'SELECT' || tag === 'TEXTAREA') return undefined;
    return pageControls.keyAction(event.key);
  }

  window.addEventListener('keydown', (event) => {
    pageSound.start();
    if (pageControls.takeKey(event)) return;
    const action = keyAction(event);
    if (action === undefined) return;
    // Arrows and space never scroll the page; TAB never moves the focus.
    event.preventDefault();
    if (pageControls.isOpen()) return;
    if (isGameAction(action)) {
      if (!event.repeat) gameAction(action, true);
    } else if (!event.repeat) {
      pageOptions.act(action, true);
    }
  });
  window.addEventListener('keyup', (event) => {
    const action = keyAction(event);
    if (action === undefined) return;
    event.preventDefault();
    if (isGameAction(action)) gameAction(action, false);
    else pageOptions.act(action, false);
  });
  // Keys let go while the page was in the background would stay held.
  window.addEventListener('blur', () => Array.from(heldKeys).forEach(release));

  // A touch screen shows the on-screen buttons.
  function useTouch() {
    document.body.classList.add('touch');
    pageScreen.fit();
    pageOptions.showHint();
  }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) document.body.classList.add('touch');
  window.addEventListener('touchstart', useTouch, {once: true, passive: true});
  document.addEventListener('pointerdown', () => pageSound.start());
  // A finger that slides off a button or the d-pad still belongs to it until it is lifted.
  function capture(element, event) {
    try {
      element.setPointerCapture(event.pointerId);
    } catch (error) {
      // A pointer the browser no longer knows: nothing to hold on to.
    }
  }
  for (const button of document.querySelectorAll('#actions button')) {
    const action = button.dataset.control;
    const down = (event) => {
      event.preventDefault();
      capture(button, event);
      button.classList.add('held');
      // Quitting a game in play asks first.
      if (action === 'quit' && pageOptions.askToQuit()) return;
      gameAction(action, true);
    };
    const up = (event) => {
      event.preventDefault();
      button.classList.remove('held');
      gameAction(action, false);
    };
    button.addEventListener('pointerdown', down);
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The d-pad: one area read by where the thumb is, so that a thumb gives the eight directions
  // and slides from one to the next. Around the middle it gives none.
  const dpad = document.getElementById('dpad');
  const DEAD_FRACTION = 0.15;
  // The eight directions from the right clockwise (the page's y grows downwards), as the
  // actions each holds.
  const DIRECTIONS = [['right'], ['down', 'right'], ['down'], ['down', 'left'], ['left'], ['up', 'left'], ['up'], ['up', 'right']];
  let dpadPointer = null;
  let dpadHeld = [];

  // The actions the d-pad holds for a point of the page.
  function dpadDirection(x, y) {
    const rect = dpad.getBoundingClientRect();
    const across = x - (rect.left + rect.width / 2);
    const down = y - (rect.top + rect.height / 2);
    if (Math.hypot(across, down) < DEAD_FRACTION * Math.min(rect.width, rect.height)) return [];
    const sector = (Math.round(Math.atan2(down, across) / (Math.PI / 4)) + 8) % 8;
    return DIRECTIONS[sector];
  }

  // Holds the new direction's actions: the old ones let go first, then the new pressed.
  function holdDpad(actions) {
    for (const action of dpadHeld) if (!actions.includes(action)) gameAction(action, false);
    for (const action of actions) if (!dpadHeld.includes(action)) gameAction(action, true);
    dpadHeld = actions;
    dpad.dataset.held = actions.join(' ');
  }

  dpad.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    if (dpadPointer !== null) return;
    dpadPointer = event.pointerId;
    capture(dpad, event);
    holdDpad(dpadDirection(event.clientX, event.clientY));
  });
  dpad.addEventListener('pointermove', (event) => {
    if (event.pointerId !== dpadPointer) return;
    event.preventDefault();
    holdDpad(dpadDirection(event.clientX, event.clientY));
  });
  const letGoDpad = (event) => {
    if (event.pointerId !== dpadPointer) return;
    dpadPointer = null;
    holdDpad([]);
  };
  dpad.addEventListener('pointerup', letGoDpad);
  dpad.addEventListener('pointercancel', letGoDpad);
  dpad.addEventListener('lostpointercapture', letGoDpad);
  dpad.addEventListener('contextmenu', (event) => event.preventDefault());

  // The first connected pad of the standard layout: its buttons pressed, one bit each, and its
  // left stick; null when there is none.
  function readPad() {
    if (!navigator.getGamepads) return null;
    let pads;
    try {
      pads = navigator.getGamepads();
    } catch (error) {
      return null;
    }
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
      let buttons = 0;
      for (let i = 0; i < PAD_BUTTONS && i < pad.buttons.length; ++i) {
        if (pad.buttons[i].pressed) buttons |= 1 << i;
      }
      const axis = (i) => Math.max(-STICK_MOST, Math.min(STICK_MOST, Math.round((pad.axes[i] || 0) * STICK_MOST)));
      return {buttons, across: axis(0), down: axis(1)};
    }
    return null;
  }

  function anyPressed(buttons, action) { return pageControls.padButtons(action).some((button) => (buttons >> button) & 1); }

  // The pad's presses for the page's own actions (pause, volume, sound) and for the controls
  // panel, whichever of the game's read and the page's own poll sees them first. The shared
  // Start pauses a game in play, lets a paused game go on, and on the title starts a game.
  let padHeld = 0;
  function padPresses(buttons) {
    const pressed = buttons & ~padHeld;
    const released = padHeld & ~buttons;
    padHeld = buttons;
    for (let button = 0; button < PAD_BUTTONS; ++button) {
      if ((pressed >> button) & 1 && pageControls.takeButton(button)) return;
    }
    if (pageControls.isOpen()) return;
    if (anyPressed(pressed, 'pause') && (pageOptions.paused || pageOptions.inGame())) pageOptions.act('pause', true);
    if (anyPressed(pressed, 'mute')) pageOptions.act('mute', true);
    for (const action of ['volumeUp', 'volumeDown']) {
      if (anyPressed(pressed, action)) pageOptions.act(action, true);
      else if (anyPressed(released, action)) pageOptions.act(action, false);
    }
  }

  // Pads: the game reads the pad once a pass (web/page.cpp turns it into the handheld's buttons);
  // a pad connected later is found then. The player's buttons come to the game as the standard
  // layout's for each action. Start reaches the game only on the title, and nothing reaches
  // it while it is paused.
  window.eggrunPads = {
    read() {
      const pad = readPad();
      if (pad === null) return null;
      padPresses(pad.buttons);
      let buttons = 0;
      if (!pageOptions.paused && !pageControls.isOpen()) {
        const onTitle = pageGame.run.state === STATE_TITLE || pageGame.run.demo;
        for (const action in GAME_PAD_BUTTONS) {
          if (action === 'start' && !onTitle) continue;
          if (anyPressed(pad.buttons, action)) buttons |= 1 << GAME_PAD_BUTTONS[action];
        }
      }
      return {buttons, across: pad.across, down: pad.down};
    },
  };
  setInterval(() => {
    const pad = readPad();
    if (pad !== null || padHeld !== 0) padPresses(pad === null ? 0 : pad.buttons);
  }, PAD_POLL_MS);

  return {pressAndRelease};
})();
