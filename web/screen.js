// The page's screen: the canvas enlarged by a whole factor, full screen, the page's words about the game.
'use strict';

const pageScreen = (() => {
  const SCREEN_WIDTH = 320;
  const SCREEN_HEIGHT = 240;

  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const layout = document.getElementById('layout');
  const screenBox = document.getElementById('screen-box');
  const statusLine = document.getElementById('status');
  const notice = document.getElementById('notice');
  const noticeText = document.getElementById('notice-text');
  const againButton = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');
  const message = document.getElementById('message');

  // The screen as the game last flipped it: painted onto the canvas, its palette indices kept
  // for tests to read, the time of the first frame noted.
  const screen = {
    indices: null,
    width: 0,
    height: 0,
    firstFrameMs: null,
    frames: 0,
    factor: 1,
    put(colours, indices, width, height) {
      const image = new ImageData(new Uint8ClampedArray(colours), width, height);
      context.putImageData(image, 0, 0);
      this.indices = new Uint8Array(indices);
      this.width = width;
      this.height = height;
      this.frames += 1;
      if (this.firstFrameMs === null) this.firstFrameMs = performance.now();
    },
  };
  window.eggrunScreen = screen;

  // The canvas at the largest whole factor of device pixels that fits the room the other
  // parts leave it; the browser enlarges it with sharp pixels.
  function fit() {
    const touch = document.body.classList.contains('touch');
    layout.classList.toggle('narrow', !touch && window.innerWidth < window.innerHeight * 1.2);
    layout.classList.toggle('wide', window.innerWidth > window.innerHeight);
    const room = screenBox.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const factor = Math.max(1, Math.floor(Math.min(room.width * ratio / SCREEN_WIDTH, room.height * ratio / SCREEN_HEIGHT)));
    canvas.style.width = SCREEN_WIDTH * factor / ratio + 'px';
    canvas.style.height = SCREEN_HEIGHT * factor / ratio + 'px';
    screen.factor = factor;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', () => {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
    fit();
  });
  if (document.fullscreenEnabled) {
    fullscreenButton.hidden = false;
    fullscreenButton.addEventListener('click', () => {
      const asked = document.fullscreenElement ? document.exitFullscreen() : document.documentElement.requestFullscreen();
      asked.catch((error) => showMessage('Full screen is not allowed here: ' + error.message));
    });
  }

  // The notice over the screen, with the button that offers what comes next (offer: its words,
  // or none).
  function showNotice(text, isError, offer) {
    noticeText.textContent = text;
    notice.classList.toggle('error', isError);
    againButton.hidden = !offer;
    if (offer) againButton.textContent = offer;
    notice.hidden = false;
  }

  // A line beside the game that leaves it undisturbed: what went wrong opening a movie, or
  // where a link went.
  function showMessage(text, isNote) {
    message.textContent = text;
    message.classList.toggle('note', !!isNote);
    message.hidden = false;
  }

  function showStatus(text) { statusLine.textContent = text; }

  return {canvas, fit, showNotice, showMessage, showStatus, againButton};
})();
