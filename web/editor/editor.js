// The level editor's start-up, and what it shows after every change.
'use strict';

const editorPage = (() => {
  const editor = editorWork.editor;

  // The marks of the layout in view: its breaches, and what its proof found once its rules hold.
  function showMarks(breaches) {
    const known = editorProof.known(editorWork.layout());
    editorMarks.draw(breaches, breaches.length === 0 && known ? known.proof : null);
  }

  // After every change: the module's pack, the picture, the rules and their marks (timed), then
  // the counts, the pack's text, the tools, the work kept, the proofs wanted, the tabs and the
  // verdict.
  function refresh() {
    const module = editorWork.module;
    const work = editorWork.work;
    const began = performance.now();
    editorWork.setModulePack();
    editorGrid.draw(module, work.current);
    const breaches = editorMarks.check(module, work.current);
    showMarks(breaches);
    editor.rulesMs.push(performance.now() - began);
    editor.changes += 1;
    editor.breaches = editorMarks.showRules(breaches);
    editorMarks.showCounts(editorWork.layout());
    editorWork.show();
    editorTools.show();
    editorProof.want();
    editorWork.showTabs();
    editorProof.showVerdict();
  }

  // A proof has come in: its marks, the next proof wanted, the tabs and the verdict.
  function showProofs() {
    showMarks(editorMarks.broken(editorWork.work.current));
    editorProof.want();
    editorWork.showTabs();
    editorProof.showVerdict();
  }

  // Once the layout module has loaded: the game's pictures, where the cells lie, the work
  // brought back, then a link's pack opened over it.
  function start() {
    const module = window.Module;
    if (module._layoutsStartDrawing() !== 0) {
      editor.error = 'the game\'s pictures could not be loaded';
      editorWork.showMessage('The editor cannot start: ' + editor.error + '.');
      return;
    }
    editorGrid.measure(module);
    editorWork.start(module);
    editor.ready = true;
    refresh();
    editorWork.openLink();
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized: () => { start(); },
    onAbort: (what) => {
      editor.error = 'the layout module stopped: ' + what;
      editorWork.showMessage('The editor stopped: ' + what);
    },
  };
  const script = document.createElement('script');
  script.src = 'eggrun-layouts.js';
  script.onerror = () => {
    editor.error = 'eggrun-layouts.js could not be loaded';
    editorWork.showMessage('The editor cannot start: ' + editor.error + '.');
  };
  document.body.appendChild(script);

  return {refresh, showProofs};
})();
