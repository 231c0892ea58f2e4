// The page's sound: the game's mixed samples played through Web Audio from the first key or touch.
'use strict';

const pageSound = (() => {
  // Until the graph runs, blocks are dropped; the game stops mixing while the page is hidden
  // (web/page.cpp).
  const sound = {
    context: null,
    queue: [],
    queued: 0,
    position: 0,
    channels: 2,
    node: null,
    framesPlayed: 0,
    loudFrames: 0,
    blocks: 0,
    start(rate) {
      if (document.hidden) return;
      if (this.context === null) {
        const AudioContextClass = window.AudioContext || window.webkitAudioContext;
        if (!AudioContextClass) return;
        try {
          this.context = new AudioContextClass({sampleRate: rate});
        } catch (error) {
          this.context = new AudioContextClass();
        }
        const node = this.context.createScriptProcessor(512, 0, 2);
        node.onaudioprocess = (event) => this.play(event.outputBuffer);
        node.connect(this.context.destination);
        // Kept: a processing node nothing refers to may be collected and fall silent.
        this.node = node;
      }
      if (this.context.state === 'suspended') this.context.resume();
    },
    // Silence while the page is hidden: what was queued is dropped, the graph stops.
    hold() {
      this.queue = [];
      this.queued = 0;
      this.position = 0;
      if (this.context !== null && this.context.state === 'running') this.context.suspend();
    },
    resume() {
      if (this.context !== null && this.context.state === 'suspended') this.context.resume();
    },
    queue16(samples, channels, rate) {
      this.rate = rate;
      this.blocks += 1;
      if (this.context === null || this.context.state !== 'running') return;
      this.channels = channels;
      this.queue.push(Float32Array.from(samples, (value) => value / 32768));
      this.queued += samples.length / channels;
      // Never more than a quarter of a second behind the game.
      while (this.queued > rate / 4 && this.queue.length > 1) {
        this.queued -= this.queue.shift().length / channels;
        this.position = 0;
      }
    },
    // Fills one output buffer from the queue. A browser that would not open the context at the
    // mixer's rate plays at its own; each output frame then takes the nearest mixed frame.
    play(output) {
      const left = output.getChannelData(0);
      const right = output.getChannelData(1);
      const channels = this.channels;
      const step = (this.rate || this.context.sampleRate) / this.context.sampleRate;
      for (let i = 0; i < left.length; ++i) {
        if (this.queue.length === 0) {
          left[i] = 0;
          right[i] = 0;
          continue;
        }
        const block = this.queue[0];
        const frame = Math.floor(this.position) * channels;
        const l = block[frame];
        const r = channels > 1 ? block[frame + 1] : l;
        left[i] = l;
        right[i] = r;
        if (Math.abs(l) > 0.01 || Math.abs(r) > 0.01) this.loudFrames += 1;
        this.position += step;
        const frames = block.length / channels;
        if (this.position >= frames) {
          this.position -= frames;
          this.queued -= frames;
          this.queue.shift();
        }
      }
      this.framesPlayed += left.length;
    },
  };
  window.eggrunSound = {
    queue: (samples, channels, rate) => sound.queue16(samples, channels, rate),
    start: () => sound.start(sound.rate || 11025),
    get state() { return sound.context ? sound.context.state : 'none'; },
    get framesPlayed() { return sound.framesPlayed; },
    get loudFrames() { return sound.loudFrames; },
    get blocks() { return sound.blocks; },
  };

  // Hidden or paused, the game holds inside its pass (web/page.cpp) and the sound stops with
  // it; shown again, a paused game stays silent until it goes on.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) sound.hold();
    else if (!(window.eggrunOptions && window.eggrunOptions.paused)) sound.resume();
  });

  return {start: window.eggrunSound.start, hold: () => sound.hold(), resume: () => sound.resume()};
})();
