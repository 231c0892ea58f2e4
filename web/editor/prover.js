// The prover: the layout module in a Web Worker, so that a page stays responsive while it proves.
'use strict';

// Two jobs:
// - {kind: 'pack', text, file}: the game's page opening a level pack. Reads it with the game's
//   reader and checks and proves every layout as the desktop's gate does; answers
//   {kind: 'read', name, digest, count}, then {kind: 'progress', layout, count} before each
//   layout, then {kind: 'done', breaches, ms}; or {kind: 'fault', fault} for a pack that does
//   not read.
// - {kind: 'layout', id, name, layout}: the editor's proof of one layout whose rules hold;
//   answers {kind: 'proof', id, proof, ms}.
// A module that cannot load or stops answers {kind: 'fault', id, fault} to the job it was on
// (id undefined when it never started), so that no page waits on it for ever.
// A newer job's page ends an older one by ending the worker.

function stopped(id, what) {
  self.postMessage({kind: 'fault', id, fault: 'the prover stopped: ' + what});
}

const started = new Promise((resolve) => {
  self.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: resolve,
    onAbort: (what) => stopped(undefined, String(what)),
  };
});
importScripts('layout-calls.js', 'eggrun-layouts.js');

self.onmessage = async (event) => {
  const job = event.data;
  try {
    await started;
    runJob(job);
  } catch (error) {
    stopped(job.id, error && error.message ? error.message : String(error));
  }
};

function runJob(job) {
  const module = self.Module;
  const layouts = self.eggrunLayouts;
  if (job.kind === 'pack') {
    const read = layouts.read(module, job.text);
    if (read.fault) {
      self.postMessage({kind: 'fault', fault: read.fault});
      return;
    }
    const count = read.layouts.length;
    self.postMessage({kind: 'read', name: read.name, digest: read.digest, count});
    const began = performance.now();
    const breaches = [];
    for (let layout = 0; layout < count; ++layout) {
      self.postMessage({kind: 'progress', layout: layout + 1, count});
      breaches.push(...layouts.json(module, 'layoutsCheckLayout', ['number', 'string'], [layout, job.file]));
    }
    self.postMessage({kind: 'done', breaches, ms: performance.now() - began});
  } else if (job.kind === 'layout') {
    layouts.setPack(module, job.name, [job.layout]);
    const began = performance.now();
    const proof = layouts.json(module, 'layoutsProveLayout', ['number'], [0]);
    self.postMessage({kind: 'proof', id: job.id, proof, ms: performance.now() - began});
  }
}
