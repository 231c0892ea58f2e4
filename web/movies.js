// The game's movie on the page: saved, kept, offered back; opened from a file, dropped or sent as a link.
'use strict';

const pageMovies = (() => {
  // The movie so far is kept at most this often while playing (and whenever the page is
  // hidden or closed).
  const KEEP_EVERY_MS = 1000;
  // The page's memory is fixed: a movie larger than this is refused (it would hold some
  // hours of play).
  const MOST_MOVIE_BYTES = 1024 * 1024;
  const LINK_PREFIX = '#movie=';

  const saveButton = document.getElementById('save');
  const openButton = document.getElementById('open');
  const openFile = document.getElementById('open-file');
  const linkButton = document.getElementById('link');
  const saveLastButton = document.getElementById('save-last');
  const linkBox = document.getElementById('link-box');
  const linkText = document.getElementById('link-text');

  const game = pageGame;
  const run = game.run;
  const {showMessage} = pageScreen;

  // The movie of this page's game: the recording so far while playing (with an end line for
  // where the game stands), the movie itself in a replay.
  function current() {
    if (game.mode !== 'play') return game.movieText;
    if (!game.ready || game.failed) return null;
    // The game's functions are called straight: ccall takes a call made while the game sleeps
    // for one that went to sleep itself, and answers with a promise.
    return window.Module.UTF8ToString(window.Module._pageRecordedMovie());
  }

  // eggrun-YYYYMMDD-HHMMSS.movie at the given time, as the player's clock reads it.
  function movieFileName(time) {
    const two = (n) => String(n).padStart(2, '0');
    return 'eggrun-' + time.getFullYear() + two(time.getMonth() + 1) + two(time.getDate()) + '-' +
      two(time.getHours()) + two(time.getMinutes()) + two(time.getSeconds()) + '.movie';
  }

  saveButton.addEventListener('click', () => {
    const text = current();
    if (text !== null) eggrunShared.download(text, movieFileName(new Date()));
  });

  // The game played on this page is kept once it holds an event, so that nothing is lost when
  // the page is closed; the next visit offers it. always: even when no pass has run since.
  let keptPasses = -1;
  function keep(always) {
    if (game.mode !== 'play' || !game.ready || game.failed || (run.passes === keptPasses && always !== true)) return;
    if (window.Module._pageRecordedEvents() === 0) return;
    keptPasses = run.passes;
    pageStorage.keepGame(current());
  }
  setInterval(keep, KEEP_EVERY_MS);
  window.addEventListener('pagehide', () => keep());
  // Hidden, the page may never be shown again.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) keep();
  });

  // The game kept by the last visit, offered for saving; read before this one's replaces it.
  function offerLastGame() {
    const last = pageStorage.lastGame();
    if (last === null) return;
    saveLastButton.hidden = false;
    saveLastButton.title = 'kept ' + new Date(last.savedAt).toLocaleString();
    saveLastButton.addEventListener('click', () => eggrunShared.download(last.text, movieFileName(new Date(last.savedAt))));
  }

  // Reads a movie's text with the game's own reader in the running game, which it leaves as it
  // is: "" when it plays, what is wrong otherwise, null when no game is there to ask.
  function checkMovie(text) {
    if (!game.ready || game.failed) return null;
    const module = window.Module;
    const size = module.lengthBytesUTF8(text) + 1;
    const place = module._malloc(size);
    if (!place) return 'the page has no room for it';
    module.stringToUTF8(text, place, size);
    const fault = module.UTF8ToString(module._pageCheckMovie(place));
    module._free(place);
    return fault;
  }

  // Replays a movie in a fresh load of the page, as a new program, once the game here has
  // read it: one that does not play is refused with its line and fault, and the game goes on.
  function openMovie(name, text) {
    if (text.length > MOST_MOVIE_BYTES) {
      showMessage('The movie ' + name + ' is too large for the page (' + text.length + ' bytes; at most ' + MOST_MOVIE_BYTES + ').');
      return;
    }
    const fault = checkMovie(text);
    if (fault) {
      run.openError = 'the movie ' + name + ' does not play: ' + game.packWords(fault);
      showMessage(run.openError);
      return;
    }
    try {
      pageStorage.handMovie(name, text);
    } catch (error) {
      showMessage('The movie ' + name + ' cannot be handed to the page here: ' + error.message);
      return;
    }
    keep();
    window.location.assign(window.location.pathname + pagePacks.addressQuery());
  }

  function openChosenFile(file) {
    if (!file) return;
    if (file.size > MOST_MOVIE_BYTES) {
      showMessage('The movie ' + file.name + ' is too large for the page (' + file.size + ' bytes; at most ' + MOST_MOVIE_BYTES + ').');
      return;
    }
    file.text().then((text) => openMovie(file.name, text),
      (error) => showMessage('The movie ' + file.name + ' could not be read: ' + error.message));
  }
  openButton.addEventListener('click', () => openFile.click());
  openFile.addEventListener('change', () => {
    openChosenFile(openFile.files[0]);
    openFile.value = '';
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer && event.dataTransfer.files.length > 0) openChosenFile(event.dataTransfer.files[0]);
  });

  // A game sent as a link: the page's address with the movie packed into its fragment.
  async function movieLink(text) {
    return window.location.origin + window.location.pathname + LINK_PREFIX + await eggrunShared.linkData(text);
  }

  // Whether the page's address carries a game.
  function inAddress() { return window.location.hash.startsWith(LINK_PREFIX); }

  // The movie a link's fragment carries; throws with what is wrong for a damaged or cut link.
  function linkMovie(fragment) { return eggrunShared.linkText(fragment.slice(LINK_PREFIX.length), 'movie', MOST_MOVIE_BYTES); }

  if (typeof CompressionStream === 'undefined') {
    linkButton.title = 'this browser cannot compress a movie';
  }
  linkButton.addEventListener('click', () => {
    const text = current();
    if (text === null || typeof CompressionStream === 'undefined') return;
    movieLink(text).then((link) => {
      run.link = link;
      linkText.value = link;
      linkBox.hidden = false;
      const copied = navigator.clipboard ? navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
      copied.then(() => showMessage('The link is copied (' + link.length + ' characters).', true),
        () => {
          showMessage('Copy the link from the box below (' + link.length + ' characters).', true);
          linkText.select();
        });
    }, (error) => showMessage('No link could be made: ' + error.message));
  });
  // A link pasted into the address of this very page changes only the fragment.
  window.addEventListener('hashchange', () => {
    if (inAddress()) window.location.reload();
  });
  window.eggrunPage.movieLink = movieLink;
  window.eggrunPage.linkMovie = linkMovie;

  // Once the game has loaded, its movie can be saved and sent.
  function gameLoaded() {
    saveButton.disabled = false;
    linkButton.disabled = typeof CompressionStream === 'undefined';
  }

  return {keep, offerLastGame, inAddress, linkMovie, gameLoaded, current, openMovie};
})();
