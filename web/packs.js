// Level packs on the page: from levels/, a link, the disk or the editor, proven in a worker, then played.
'use strict';

const pagePacks = (() => {
  // The packs proven sound in this tab (not proven again), the pack handed over by the picker
  // or the editor, and the links to play a pack that the editor makes: shared.js.
  const {MOST_PACK_BYTES, PACK_LINK_PREFIX, provenTexts} = eggrunShared;

  const openPackButton = document.getElementById('open-pack');
  const openPackFile = document.getElementById('open-pack-file');
  const builtInButton = document.getElementById('built-in');
  const heading = document.getElementById('heading');
  const packReport = document.getElementById('pack-report');
  const packVerdict = document.getElementById('pack-verdict');
  const packBreaches = document.getElementById('pack-breaches');

  const game = pageGame;
  const packName = new URLSearchParams(window.location.search).get('levels');

  // The address's own pack goes along wherever the page sends the player.
  function addressQuery() { return packName !== null ? '?levels=' + encodeURIComponent(packName) : ''; }

  function noteProven(text) {
    try {
      eggrunShared.noteProven(text);
    } catch (error) {
      console.warn('eggrun: the proof cannot be kept here: ' + error.message);
    }
  }

  // Reads, checks and proves a pack's text with the game's own code (the layout module in a Web
  // Worker, so that the page stays responsive). Resolves with {name, digest, breaches, ms}, or
  // {fault} for a pack that does not read. A pack already proven sound in this tab is read
  // again but not proven. progress is told each layout as its proof starts.
  function provePack(text, file, progress) {
    return new Promise((resolve) => {
      let worker;
      try {
        worker = new Worker('prover.js');
      } catch (error) {
        resolve({fault: 'the prover could not start: ' + error.message});
        return;
      }
      const proven = provenTexts().includes(text);
      let read = null;
      const finish = (result) => {
        worker.terminate();
        resolve(result);
      };
      worker.onmessage = (event) => {
        const answer = event.data;
        if (answer.kind === 'fault') {
          finish({fault: answer.fault});
        } else if (answer.kind === 'read') {
          read = answer;
          if (proven) finish({name: read.name, digest: read.digest, breaches: [], ms: 0});
        } else if (answer.kind === 'progress') {
          progress('Proving the level pack ' + read.name + ' before it is played: layout ' + answer.layout + ' of ' + answer.count + '…');
        } else if (answer.kind === 'done') {
          if (answer.breaches.length === 0) noteProven(text);
          finish({name: read.name, digest: read.digest, breaches: answer.breaches, ms: answer.ms});
        }
      };
      worker.onerror = (error) => finish({fault: 'the prover stopped: ' + (error.message || 'it could not be loaded')});
      worker.postMessage({kind: 'pack', text, file});
    });
  }

  // What was wrong with a pack, on the page: its fault, or every breach; the game stays as it is.
  function showRefusal(title, result) {
    packBreaches.textContent = '';
    if (result.fault) {
      packVerdict.textContent = 'The level pack ' + title + ' does not read: ' + result.fault + '. The built-in levels stay.';
    } else {
      packVerdict.textContent = 'The level pack ' + title + ' is not sound (' + result.breaches.length +
        (result.breaches.length === 1 ? ' breach' : ' breaches') + '); the built-in levels stay:';
      for (const breach of result.breaches) {
        const item = document.createElement('li');
        item.textContent = breach.line;
        packBreaches.appendChild(item);
      }
    }
    packReport.classList.remove('note');
    packReport.hidden = false;
    game.run.packRefused = {title, fault: result.fault || null, breaches: (result.breaches || []).map((breach) => breach.line)};
  }

  function showProgress(text) {
    packVerdict.textContent = text;
    packBreaches.textContent = '';
    packReport.classList.add('note');
    packReport.hidden = false;
  }

  // The pack proven sound is played: its name in the heading and the title.
  function playProven(source, result) {
    game.pack = {name: result.name, digest: result.digest, text: source.text, start: source.start || 0, from: source.from};
    game.run.pack = {name: result.name, digest: result.digest, ms: result.ms};
    heading.textContent = 'eggrun: ' + result.name;
    document.title = 'eggrun: ' + result.name;
    builtInButton.hidden = false;
    packReport.hidden = true;
  }

  // The pack this load plays, if any: the address's (from levels/ or a link), else the one
  // handed over in this tab; proven first. Resolves once the pack is in play or refused.
  async function choose() {
    let source = null;
    if (packName !== null) {
      if (!game.plainFileName(packName)) {
        showRefusal(packName, {fault: 'the level pack must be a file name from this page\'s levels folder, not "' + packName + '"'});
        return;
      }
      try {
        const response = await fetch('levels/' + encodeURIComponent(packName));
        if (!response.ok) throw new Error('HTTP ' + response.status);
        source = {text: await response.text(), file: packName, from: 'folder'};
      } catch (error) {
        showRefusal(packName, {fault: 'it could not be loaded (' + error.message + ')'});
        return;
      }
    } else if (inAddress()) {
      try {
        const text = await eggrunShared.linkText(window.location.hash.slice(PACK_LINK_PREFIX.length), 'level pack', MOST_PACK_BYTES);
        source = {text, file: 'the pack in this link', from: 'link'};
      } catch (error) {
        showRefusal('in this link', {fault: 'the link is damaged or cut short: ' + error.message});
        return;
      }
    } else {
      const handed = eggrunShared.handedPack();
      if (!handed || typeof handed.text !== 'string') return;
      source = {text: handed.text, file: String(handed.file || 'the pack'), start: Number(handed.start) || 0, from: handed.from};
    }
    if (source.text.length > MOST_PACK_BYTES) {
      showRefusal(source.file, {fault: 'it is larger than ' + MOST_PACK_BYTES + ' bytes'});
      return;
    }
    pageScreen.showStatus('Proving the level pack…');
    showProgress('Proving the level pack ' + source.file + ' before it is played…');
    const result = await provePack(source.text, source.file, showProgress);
    if (result.fault || result.breaches.length > 0) {
      showRefusal(source.file, result);
      eggrunShared.dropHandedPack();
      return;
    }
    playProven(source, result);
  }

  // Whether the page's address carries a level pack.
  function inAddress() { return window.location.hash.startsWith(PACK_LINK_PREFIX); }

  // A pack from the player's disk is proven while the game goes on; a sound one is played in a
  // fresh load of the page, an unsound one is shown and the game stays.
  function openChosenPack(file) {
    if (!file) return;
    if (file.size > MOST_PACK_BYTES) {
      showRefusal(file.name, {fault: 'it is larger than ' + MOST_PACK_BYTES + ' bytes (' + file.size + ')'});
      return;
    }
    file.text().then(async (text) => {
      showProgress('Proving the level pack ' + file.name + ' before it is played…');
      const result = await provePack(text, file.name, showProgress);
      if (result.fault || result.breaches.length > 0) {
        showRefusal(file.name, result);
        return;
      }
      try {
        eggrunShared.handPack({text, file: file.name, from: 'picker'});
      } catch (error) {
        showRefusal(file.name, {fault: 'it cannot be handed to the page here: ' + error.message});
        return;
      }
      pageMovies.keep();
      window.location.assign(window.location.pathname);
    }, (error) => showRefusal(file.name, {fault: 'it could not be read: ' + error.message}));
  }
  openPackButton.addEventListener('click', () => openPackFile.click());
  openPackFile.addEventListener('change', () => {
    openChosenPack(openPackFile.files[0]);
    openPackFile.value = '';
  });
  builtInButton.addEventListener('click', () => {
    eggrunShared.dropHandedPack();
    pageMovies.keep();
    window.location.assign(window.location.pathname);
  });
  // A link pasted into the address of this very page changes only the fragment.
  window.addEventListener('hashchange', () => {
    if (inAddress()) window.location.reload();
  });

  return {choose, addressQuery};
})();
