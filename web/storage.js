// The page's storage: the best score, the game kept for the next visit, a movie handed to the next
// load, the player's settings.
'use strict';

const pageStorage = (() => {
  const BEST_SCORE_KEY = 'eggrun.bestScore';
  // The game being played, as its movie so far: {text, savedAt}.
  const GAME_KEY = 'eggrun.movie';
  // A movie handed from this page to the next load of it, which replays it: {name, text}.
  const OPEN_KEY = 'eggrun.open';
  // The practice level chosen in this tab, for the layouts it is of: {level, pack}.
  const PRACTICE_KEY = 'eggrun.practice';

  // A pack keeps a best score of its own, named by its digest.
  function bestScoreKey() {
    return pageGame.pack === null ? BEST_SCORE_KEY : BEST_SCORE_KEY + '.' + pageGame.pack.digest;
  }

  // The best score is kept as the game's file holds it; the game checks it when it reads it
  // back (a damaged one counts as missing).
  function keepBestScore(text) {
    try {
      window.localStorage.setItem(bestScoreKey(), text);
    } catch (error) {
      console.warn('eggrun: the best score cannot be kept here: ' + error.message);
    }
  }

  // The best score file's text, or null when none is kept.
  function bestScore() {
    try {
      return window.localStorage.getItem(bestScoreKey());
    } catch (error) {
      return null;
    }
  }

  function keepGame(text) {
    try {
      window.localStorage.setItem(GAME_KEY, JSON.stringify({text, savedAt: Date.now()}));
    } catch (error) {
      console.warn('eggrun: the game cannot be kept here: ' + error.message);
    }
  }

  // The game the last visit kept, {text, savedAt}, or null.
  function lastGame() {
    let last = null;
    try {
      last = JSON.parse(window.localStorage.getItem(GAME_KEY));
    } catch (error) {
      last = null;
    }
    return last && typeof last.text === 'string' && typeof last.savedAt === 'number' ? last : null;
  }

  // Throws when the storage refuses the movie.
  function handMovie(name, text) { window.sessionStorage.setItem(OPEN_KEY, JSON.stringify({name, text})); }

  // The movie handed over by the page that opened it, {name, text}, taken once: a reload
  // afterwards plays.
  function takeHandedMovie() {
    let opened = null;
    try {
      opened = JSON.parse(window.sessionStorage.getItem(OPEN_KEY));
      window.sessionStorage.removeItem(OPEN_KEY);
    } catch (error) {
      opened = null;
    }
    return opened && typeof opened.name === 'string' && typeof opened.text === 'string' ? opened : null;
  }

  // The practice chosen in this tab ({level, pack}), or null; null clears it.
  function practice() {
    let kept = null;
    try {
      kept = JSON.parse(window.sessionStorage.getItem(PRACTICE_KEY));
    } catch (error) {
      kept = null;
    }
    return kept && Number.isInteger(kept.level) && kept.level >= 0 && typeof kept.pack === 'string' ? kept : null;
  }

  function keepPractice(value) {
    try {
      if (value === null) window.sessionStorage.removeItem(PRACTICE_KEY);
      else window.sessionStorage.setItem(PRACTICE_KEY, JSON.stringify(value));
    } catch (error) {
      console.warn('eggrun: the practice level cannot be kept here: ' + error.message);
    }
  }

  // A setting kept between visits (the controls, the volume, the pace) as JSON, or null when
  // none is kept or it does not read.
  function setting(key) {
    try {
      return JSON.parse(window.localStorage.getItem(key));
    } catch (error) {
      return null;
    }
  }

  function keepSetting(key, value) {
    try {
      window.localStorage.setItem(key, JSON.stringify(value));
    } catch (error) {
      console.warn('eggrun: the setting ' + key + ' cannot be kept here: ' + error.message);
    }
  }

  return {setting, keepSetting, keepBestScore, bestScore, keepGame, lastGame, handMovie, takeHandedMovie, practice, keepPractice};
})();
