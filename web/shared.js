// What the game's page and the level editor share: links that carry a text, the pack handed over, downloads.
'use strict';

// Links: the text (a movie, a level pack) rides in the link's fragment, which no server
// receives, compressed with the browser's own deflate (whose checksum shows a damaged link) and
// written in base64url. The level pack is handed from one page to the other in the tab's session
// storage, with the packs proven sound there so that the game's page does not prove them again.

const eggrunShared = (() => {
  // As the game's reader: a larger pack file is refused unread.
  const MOST_PACK_BYTES = 64 * 1024;
  // A link to a level pack, in the editor to edit it, in the game's page to play it.
  const PACK_LINK_PREFIX = '#pack=';
  // The pack this tab plays, handed over by the picker or the editor: {text, file, start, from}.
  const PACK_KEY = 'eggrun.pack';
  // The texts of the packs proven sound in this tab, the latest last.
  const PROVEN_KEY = 'eggrun.proven';
  const PROVEN_KEPT = 4;

  // An item of the tab's session storage, or null when it is missing, unreadable or no JSON.
  function sessionItem(key) {
    try {
      return JSON.parse(window.sessionStorage.getItem(key));
    } catch (error) {
      return null;
    }
  }

  // Hands a level pack to the game's page in this tab: {text, file, start, from}. Throws when
  // the storage refuses it.
  function handPack(pack) { window.sessionStorage.setItem(PACK_KEY, JSON.stringify(pack)); }

  // The pack handed over, or null.
  function handedPack() { return sessionItem(PACK_KEY); }

  // Takes the handed pack back: the game's page plays the built-in levels again.
  function dropHandedPack() {
    try {
      window.sessionStorage.removeItem(PACK_KEY);
    } catch (error) {
      // Nothing to take back.
    }
  }

  function provenTexts() {
    const texts = sessionItem(PROVEN_KEY);
    return Array.isArray(texts) ? texts : [];
  }

  // Notes a pack's text as proven sound in this tab; throws when the storage refuses it.
  function noteProven(text) {
    const texts = provenTexts().filter((kept) => kept !== text).concat([text]).slice(-PROVEN_KEPT);
    window.sessionStorage.setItem(PROVEN_KEY, JSON.stringify(texts));
  }

  // Hands the player a file of the given text.
  function download(text, name) {
    const url = URL.createObjectURL(new Blob([text], {type: 'text/plain'}));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // A link's fragment data for a text.
  async function linkData(text) {
    const packed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate'));
    const bytes = new Uint8Array(await new Response(packed).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The text a fragment's data carries; throws with what is wrong for a damaged or cut link,
  // and stops unpacking as soon as the text grows past mostBytes.
  async function linkText(data, what, mostBytes) {
    if (!/^[A-Za-z0-9_-]+$/.test(data) || data.length % 4 === 1) throw new Error('it is not written as this page writes a link');
    const binary = atob(data.replace(/-/g, '+').replace(/_/g, '/') + '==='.slice(0, (4 - data.length % 4) % 4));
    const bytes = Uint8Array.from(binary, (c) => c.charCodeAt(0));
    const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate')).getReader();
    const parts = [];
    let size = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (error) {
        throw new Error('its ' + what + ' does not unpack');
      }
      if (part.done) break;
      size += part.value.length;
      if (size > mostBytes) throw new Error('its ' + what + ' is too large for the page');
      parts.push(part.value);
    }
    return new TextDecoder('utf-8', {fatal: true}).decode(await new Blob(parts).arrayBuffer());
  }

  return {MOST_PACK_BYTES, PACK_LINK_PREFIX, handPack, handedPack, dropHandedPack, provenTexts, noteProven, download, linkData,
    linkText};
})();
