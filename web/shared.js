// The game's page and the level editor send their work as a link: the text (a movie, a level
// pack) rides in the link's fragment, which no server receives, compressed with the browser's
// own deflate (whose checksum shows a damaged link) and written in base64url.
'use strict';

const eggrunLinks = (() => {
  // The fragment's data for a text.
  async function pack(text) {
    const packed = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate'));
    const bytes = new Uint8Array(await new Response(packed).arrayBuffer());
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  // The text a fragment's data carries; throws with what is wrong for a damaged or cut link,
  // and stops unpacking as soon as the text grows past mostBytes.
  async function unpack(data, what, mostBytes) {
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

  return {pack, unpack};
})();
