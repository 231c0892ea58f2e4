// The page's input: keys, the on-screen buttons and gamepads, collected for the game's event source.
'use strict';

(() => {
  const KEY_DOWN = 1;
  const KEY_UP = 2;
  const PAD_BUTTONS = 17;
  const STICK_MOST = 32767;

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
  window.eggrunKeys = {take: () => (pendingKeys.length > 0 ? pendingKeys.shift() : -1)};

  window.addEventListener('keydown', (event) => {
    pageSound.start();
    const code = eggrunKeyTable.gameKey(event.key);
    // Keys typed into the link's box are the box's.
    if (code === undefined || event.target === linkText) return;
    // Arrows and space never scroll the page; TAB never moves the focus.
    event.preventDefault();
    if (!event.repeat) press(code);
  });
  window.addEventListener('keyup', (event) => {
    const code = eggrunKeyTable.gameKey(event.key);
    if (code === undefined || event.target === linkText) return;
    event.preventDefault();
    release(code);
  });
  // Keys let go while the page was in the background would stay held.
  window.addEventListener('blur', () => Array.from(heldKeys).forEach(release));

  // A touch screen shows the on-screen buttons.
  function useTouch() { document.body.classList.add('touch'); pageScreen.fit(); }
  if (window.matchMedia('(pointer: coarse)').matches || navigator.maxTouchPoints > 0) document.body.classList.add('touch');
  window.addEventListener('touchstart', useTouch, {once: true, passive: true});
  document.addEventListener('pointerdown', () => pageSound.start());
  for (const button of document.querySelectorAll('.pad button')) {
    const code = eggrunKeyTable.buttonKey(button.dataset.control);
    const down = (event) => {
      event.preventDefault();
      if (event.pointerId !== undefined) button.setPointerCapture(event.pointerId);
      button.classList.add('held');
      press(code);
    };
    const up = (event) => {
      event.preventDefault();
      button.classList.remove('held');
      release(code);
    };
    button.addEventListener('pointerdown', down);
    button.addEventListener('pointerup', up);
    button.addEventListener('pointercancel', up);
    button.addEventListener('lostpointercapture', up);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // Pads: the game reads the first connected pad of the standard layout once a pass
  // (web/page.cpp turns it into the handheld's buttons); a pad connected later is found then.
  window.eggrunPads = {
    read() {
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
    },
  };
})();
