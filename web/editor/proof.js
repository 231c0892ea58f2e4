// The editor's proof: every layout whose rules hold proven in a Web Worker, and its verdict told.
'use strict';

const editorProof = (() => {
  const {COLUMNS, CELL_SIZE} = self.eggrunLayouts;
  const TILE_NAMES = ['empty', 'a floor', 'a ladder', 'an egg', 'grain'];
  // Proofs kept, by layout, so that a layout met again is not proven again.
  const MOST_PROOFS = 64;
  // How many steps of a trace are shown: the first and the last few.
  const TRACE_SHOWN = 10;

  const verdict = document.getElementById('verdict');
  const findingsList = document.getElementById('proof-findings');
  const traceList = document.getElementById('trace');

  const editor = editorWork.editor;
  // Proofs by the layout's text: {proof, ms}.
  const proofs = new Map();
  let worker = null;
  let proving = null;  // {id, key, index}
  let jobs = 0;

  function layoutKey(layout) { return JSON.stringify(layout); }

  // The proof of a layout, {proof, ms}, or undefined while none is known.
  function known(layout) { return proofs.get(layoutKey(layout)); }

  function stop() {
    if (worker !== null) worker.terminate();
    worker = null;
    proving = null;
  }

  function start(index) {
    const work = editorWork.work;
    const key = layoutKey(work.layouts[index]);
    if (proving !== null && proving.key === key) return;
    stop();
    worker = new Worker('prover.js');
    const failed = (why) => {
      editor.error = why;
      editorWork.showMessage('The proof could not run: ' + editor.error);
      stop();
    };
    worker.onmessage = (event) => {
      const answer = event.data;
      if (answer.kind === 'fault') {
        failed(answer.fault);
        return;
      }
      if (proving === null || answer.id !== proving.id) return;
      if (proofs.size >= MOST_PROOFS) proofs.delete(proofs.keys().next().value);
      proofs.set(proving.key, {proof: answer.proof, ms: answer.ms});
      editor.proofs.push({layout: proving.index, ms: answer.ms, states: answer.proof.states, failures: answer.proof.failures.length});
      proving = null;
      editorPage.showProofs();
    };
    worker.onerror = (event) => failed('the prover stopped: ' + (event.message || 'it could not be loaded'));
    jobs += 1;
    proving = {id: jobs, key, index};
    worker.postMessage({kind: 'layout', id: jobs, name: work.name, layout: work.layouts[index]});
  }

  // The layout in view is proven first, then every other whose rules hold; a proof of a layout
  // that has changed since is ended.
  function want() {
    const work = editorWork.work;
    const order = [work.current].concat(work.layouts.map((each, index) => index).filter((index) => index !== work.current));
    for (const index of order) {
      if (editorMarks.broken(index).length > 0 || proofs.has(layoutKey(work.layouts[index]))) continue;
      start(index);
      return;
    }
    if (proving !== null) stop();
  }

  function cellWords(x, y) { return 'cell (' + Math.floor(x / CELL_SIZE) + ', ' + Math.floor(y / CELL_SIZE) + ')'; }

  // How the runner gets to where it is stranded, told at the moments it takes off, lands, or
  // takes and leaves a ladder.
  function traceSteps(path) {
    const steps = [];
    let before = null;
    for (const [x, y, airborne, onLadder] of path) {
      let step = null;
      if (before === null) step = 'starts at ' + cellWords(x, y);
      else if (airborne && !before.airborne) step = 'leaves the ground at ' + cellWords(x, y);
      else if (!airborne && before.airborne) step = 'lands at ' + cellWords(x, y);
      else if (onLadder && !before.onLadder) step = 'takes the ladder at ' + cellWords(x, y);
      else if (!onLadder && before.onLadder) step = 'leaves the ladder at ' + cellWords(x, y);
      if (step !== null) steps.push(step);
      before = {airborne, onLadder};
    }
    const last = path[path.length - 1];
    steps.push('stands at ' + cellWords(last[0], last[1]) + ', from where no way leads back to the start');
    if (steps.length <= TRACE_SHOWN) return steps;
    return [steps[0], '…'].concat(steps.slice(steps.length - (TRACE_SHOWN - 2)));
  }

  // The verdict on the layout in view; Play this layout once every layout is proven sound.
  function showVerdict() {
    const work = editorWork.work;
    const layout = editorWork.layout();
    findingsList.textContent = '';
    traceList.textContent = '';
    const set = (text, kind) => {
      verdict.textContent = text;
      verdict.className = kind;
      editor.verdict = text;
    };
    if (editorMarks.broken(work.current).length > 0) {
      set('The proof waits until every rule holds.', 'waiting');
    } else {
      const found = known(layout);
      if (!found) {
        set('Proving that the layout can be played…', 'waiting');
      } else if (found.proof.failures.length === 0) {
        set('playable (proven in ' + Math.round(found.ms) + ' ms over ' + found.proof.states + ' runner states)', 'playable');
      } else {
        set('Not playable:', 'unplayable');
        const proof = found.proof;
        editor.shownProof = proof;
        const add = (list, text) => {
          const item = document.createElement('li');
          item.textContent = text;
          list.appendChild(item);
        };
        for (const [column, row] of proof.unreached) {
          add(findingsList, 'no reachable state takes ' + TILE_NAMES[layout.tiles[row * COLUMNS + column]] + ' at cell (' + column + ', ' + row + ')');
        }
        if (proof.stranded) {
          add(findingsList, 'from ' + cellWords(proof.stranded.x, proof.stranded.y) + ' the start cannot be reached again' +
            (proof.stranded.liftY >= 0 ? ' (the lift at y ' + proof.stranded.liftY + ')' : '') + '; the runner gets there so:');
          for (const step of traceSteps(proof.stranded.path)) add(traceList, step);
        }
        if (proof.hovering) add(findingsList, 'the runner is left hovering at ' + cellWords(proof.hovering.x, proof.hovering.y) + ', and no control moves it');
        // What the places above do not say: the counts, and the proof's own doubts.
        for (const failure of proof.failures) {
          if (/ in all /.test(failure) || /^the (lift|proof|movement)|^updateRunner/.test(failure)) add(findingsList, failure);
        }
      }
    }
    editorWork.offerPlay(work.layouts.every((each, index) => {
      const proof = known(each);
      return editorMarks.broken(index).length === 0 && proof && proof.proof.failures.length === 0;
    }));
  }

  return {known, want, showVerdict};
})();
