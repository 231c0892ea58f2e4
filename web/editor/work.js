// The editor's work: the pack being drawn, kept, opened, saved, sent as links and played; what tests read.
'use strict';

const editorWork = (() => {
  const layouts = self.eggrunLayouts;
  const {COLUMNS, ROWS, SLOTS, CELL_SIZE, TILE} = layouts;
  const MOST_LAYOUTS = 8;
  // The work, kept in local storage after every change.
  const WORK_KEY = 'eggrun.editor';
  // The pack handed to the game's page, the packs proven sound there, the links to a pack:
  // shared.js.
  const {MOST_PACK_BYTES, PACK_LINK_PREFIX: LINK_PREFIX} = eggrunShared;

  const message = document.getElementById('message');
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
  const linkBox = document.getElementById('link-box');
  const linkText = document.getElementById('link-text');
  const playLinkText = document.getElementById('play-link-text');
  const packText = document.getElementById('pack-text');

  // What tests read: the rules' time from a change to the marks, the proofs' times, the
  // breaches and verdict shown, the pack's text shown and saved.
  const editor = {ready: false, error: null, changes: 0, rulesMs: [], proofs: [], breaches: [], verdict: '',
    packText: '', savedText: null, link: null, playLink: null};
  window.eggrunEditor = editor;

  // The layout module, once it has started.
  let module = null;
  // {name, layouts, current}; a layout is {tiles, runner, swans, lift} (layout-calls.js).
  let work = null;

  function showMessage(text, isNote) {
    message.textContent = text;
    message.classList.toggle('note', !!isNote);
    message.hidden = false;
  }

  function emptyLayout() {
    const tiles = new Array(COLUMNS * ROWS).fill(TILE.EMPTY);
    for (let column = 0; column < COLUMNS; ++column) tiles[(ROWS - 1) * COLUMNS + column] = TILE.FLOOR;
    return {tiles, runner: [CELL_SIZE, (ROWS - 2) * CELL_SIZE], swans: Array.from({length: SLOTS}, () => [0, 0]), lift: 0};
  }

  function validWork(kept) {
    return kept && typeof kept.name === 'string' && Array.isArray(kept.layouts) && kept.layouts.length >= 1 &&
      kept.layouts.length <= MOST_LAYOUTS && kept.layouts.every((layout) => Array.isArray(layout.tiles) &&
        layout.tiles.length === COLUMNS * ROWS && Array.isArray(layout.runner) && Array.isArray(layout.swans) &&
        layout.swans.length === SLOTS && Number.isInteger(layout.lift));
  }

  function keep() {
    try {
      window.localStorage.setItem(WORK_KEY, JSON.stringify(work));
    } catch (error) {
      showMessage('The work cannot be kept in this browser: ' + error.message);
    }
  }

  // The work as text, for undo, and put back from it.
  function snapshot() { return JSON.stringify(work); }
  function restore(text) { work = JSON.parse(text); }

  function layout() { return work.layouts[work.current]; }

  // The work into the module's pack, for it to draw, check and write.
  function setModulePack() { layouts.setPack(module, work.name, work.layouts); }

  // After every change: the pack's name, its text as the game's writer makes it, the tabs
  // with each layout's verdict, the work kept.
  function show() {
    if (nameInput.value !== work.name) nameInput.value = work.name;
    const written = layouts.json(module, 'layoutsWritePack', [], []);
    editor.packText = written.text;
    packText.textContent = written.text;
    keep();
  }

  // The tabs, marked sound or not by each layout's rules and proof.
  function showTabs() {
    tabs.textContent = '';
    work.layouts.forEach((each, index) => {
      const tab = document.createElement('button');
      tab.type = 'button';
      tab.textContent = String(index + 1);
      tab.setAttribute('role', 'tab');
      tab.setAttribute('aria-selected', index === work.current ? 'true' : 'false');
      tab.classList.toggle('chosen', index === work.current);
      const proof = editorProof.known(each);
      const broken = editorMarks.broken(index).length > 0;
      const sound = !broken && proof && proof.proof.failures.length === 0;
      const bad = broken || (proof && proof.proof.failures.length > 0);
      tab.classList.toggle('sound', !!sound);
      tab.classList.toggle('bad', !!bad);
      tab.title = 'layout ' + (index + 1) + (sound ? ': sound' : bad ? ': not sound' : '');
      tab.addEventListener('click', () => {
        work.current = index;
        editorPage.refresh();
      });
      tabs.appendChild(tab);
    });
    addLayoutButton.disabled = work.layouts.length >= MOST_LAYOUTS;
    removeLayoutButton.disabled = work.layouts.length <= 1;
  }

  // Play this layout is offered once every layout keeps the rules and is proven playable.
  function offerPlay(sound) {
    playButton.disabled = !sound;
    playButton.title = sound ? 'plays the pack from this layout in the game' : 'every layout must keep the rules and be proven playable first';
  }

  let namedLast = false;
  nameInput.addEventListener('input', () => {
    // A run of typing is one change.
    if (!namedLast) editorTools.remember();
    namedLast = true;
    work.name = nameInput.value;
    editorPage.refresh();
  });
  nameInput.addEventListener('blur', () => { namedLast = false; });

  addLayoutButton.addEventListener('click', () => {
    if (work.layouts.length >= MOST_LAYOUTS) return;
    editorTools.change(() => {
      work.layouts.push(emptyLayout());
      work.current = work.layouts.length - 1;
    });
  });
  removeLayoutButton.addEventListener('click', () => {
    if (work.layouts.length <= 1) return;
    editorTools.change(() => {
      work.layouts.splice(work.current, 1);
      work.current = Math.min(work.current, work.layouts.length - 1);
    });
  });
  fromBuiltInButton.addEventListener('click', () => {
    const chosen = Number(builtInChoice.value);
    editorTools.change(() => { work.layouts[work.current] = layouts.builtIn(module, chosen); });
    showMessage('Layout ' + (work.current + 1) + ' now starts from the built-in layout ' + (chosen + 1) + '.', true);
  });

  // A pack's text put in place of the work (the work before it stays for undo).
  function openPackText(text, title) {
    if (text.length > MOST_PACK_BYTES) {
      showMessage('The level pack ' + title + ' is larger than ' + MOST_PACK_BYTES + ' bytes.');
      return false;
    }
    const read = layouts.read(module, text);
    if (read.fault) {
      showMessage('The level pack ' + title + ' does not read: ' + read.fault);
      return false;
    }
    editorTools.change(() => {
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
    setModulePack();
    const text = layouts.json(module, 'layoutsWritePack', [], []).text;
    const read = layouts.read(module, text);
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
      eggrunShared.handPack({text, file: fileName(), start: work.current, from: 'editor'});
    } catch (error) {
      showMessage('The pack cannot be handed to the game here: ' + error.message);
      return;
    }
    window.location.assign('index.html');
  });

  // The work the last visit kept, or a pack of one empty layout; the game's page, back from
  // playing a layout, plays the built-in levels again.
  function start(startedModule) {
    module = startedModule;
    const handed = eggrunShared.handedPack();
    if (handed && handed.from === 'editor') eggrunShared.dropHandedPack();
    let kept = null;
    try {
      kept = JSON.parse(window.localStorage.getItem(WORK_KEY));
    } catch (error) {
      kept = null;
    }
    work = validWork(kept) ? kept : {name: 'My pack', layouts: [emptyLayout()], current: 0};
    work.current = Math.min(Math.max(0, Number(work.current) || 0), work.layouts.length - 1);
  }

  // The pack a link to the editor carries, opened in place of the work; a reload keeps the work
  // from here on, not the link's pack.
  async function openLink() {
    if (!window.location.hash.startsWith(LINK_PREFIX)) return;
    try {
      const text = await eggrunShared.linkText(window.location.hash.slice(LINK_PREFIX.length), 'pack', MOST_PACK_BYTES);
      openPackText(text, 'in this link');
    } catch (error) {
      showMessage('This link is damaged or cut short: ' + error.message + '. The work stays as it was.');
    }
    window.history.replaceState(null, '', window.location.pathname);
  }

  // A link pasted into the address of this very page changes only the fragment.
  window.addEventListener('hashchange', () => {
    if (window.location.hash.startsWith(LINK_PREFIX)) window.location.reload();
  });

  return {
    editor, showMessage, snapshot, restore, layout, setModulePack, show, showTabs, offerPlay, start, openLink,
    get work() { return work; },
    get module() { return module; },
  };
})();
