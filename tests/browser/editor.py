"""The level editor: a layout drawn with the mouse, touch and keys, its rule marks, undo and redo,
the proof's verdicts, the saved pack checked by eggrun-levels, kept over a reload, its links,
played in the game and back; the proof of each built-in layout timed."""
import json
import os
import re
import subprocess
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

from harness import (EDITOR_PAGE, Options, PROVER_WORKER, STATE_PLAYING, STATE_TITLE, check, choose_file, download,
                     hold, wait_pack, wait_state)

def editor_state(browser):
    return browser.js("const e = window.eggrunEditor; return {verdict: e.verdict, breaches: e.breaches, error: e.error, packText: e.packText}")


def open_editor(browser, url, fragment=""):
    browser.driver.get(url + EDITOR_PAGE + fragment)
    browser.wait("the editor", "return window.eggrunEditor && (window.eggrunEditor.ready || window.eggrunEditor.error)")
    check(browser.js("return window.eggrunEditor.error") is None, "the editor: %s" % browser.js("return window.eggrunEditor.error"))


def mouse(browser, kind, point):
    browser.cdp("Input.dispatchMouseEvent", {"type": kind, "x": point[0], "y": point[1], "button": "left",
                                              "buttons": 1 if kind != "mouseReleased" else 0, "clickCount": 1})


def cell_point(browser, column, row):
    return browser.js("return window.eggrunEditor.cellPoint(arguments[0], arguments[1])", column, row)


def click_cell(browser, column, row):
    point = cell_point(browser, column, row)
    mouse(browser, "mousePressed", point)
    mouse(browser, "mouseReleased", point)


def drag_cells(browser, row, first, last):
    """Paints from one cell to another along a row with the mouse held down."""
    mouse(browser, "mousePressed", cell_point(browser, first, row))
    for column in range(first + 1, last + 1):
        mouse(browser, "mouseMoved", cell_point(browser, column, row))
    mouse(browser, "mouseReleased", cell_point(browser, last, row))


def key(browser, text, ctrl=False):
    chain = ActionChains(browser.driver)
    if ctrl:
        chain.key_down(Keys.CONTROL).send_keys(text).key_up(Keys.CONTROL)
    else:
        chain.send_keys(text)
    chain.perform()


def wait_verdict(browser, start, what, timeout=60):
    browser.wait(what, "return window.eggrunEditor.verdict.startsWith(%s)" % json.dumps(start), timeout=timeout)


def editor_screenshot(browser, name):
    if Options.screenshots:
        os.makedirs(Options.screenshots, exist_ok=True)
        browser.driver.set_window_size(1280, 760)
        time.sleep(0.3)
        browser.driver.save_screenshot(os.path.join(Options.screenshots, name))
        browser.driver.set_window_size(1024, 700)


def test_editor(browser, url, sim, root, folder, report):
    browser.driver.get(url + EDITOR_PAGE)
    browser.js("window.localStorage.removeItem('eggrun.editor')")
    open_editor(browser, url)
    browser.driver.set_window_size(1280, 900)
    rules_from = browser.js("return window.eggrunEditor.rulesMs.length")

    # A small layout through the mouse, touch and keys: the name, twelve eggs along the floor.
    name = browser.driver.find_element("id", "pack-name")
    name.clear()
    name.send_keys("Test Walk")
    browser.js("document.activeElement.blur()")
    check(editor_state(browser)["breaches"] == ["0 eggs: the level needs exactly 12"], "an empty layout: %s" % editor_state(browser)["breaches"])
    key(browser, "1")
    click_cell(browser, 5, 1)
    breach = "cell (5, 1): rows 0 to 2 must be empty; this cell holds a floor"
    check(breach in editor_state(browser)["breaches"], "a floor in row 1: %s" % editor_state(browser)["breaches"])
    check(browser.js("return window.eggrunEditor.marked(5, 1)") > 0, "the floor in row 1 is not marked")
    key(browser, "z", ctrl=True)
    check(breach not in editor_state(browser)["breaches"], "Ctrl+Z left the floor in row 1")
    check(browser.js("return window.eggrunEditor.marked(5, 1)") == 0, "the mark stayed after Ctrl+Z")
    key(browser, "y", ctrl=True)
    check(breach in editor_state(browser)["breaches"], "Ctrl+Y did not bring the floor back")
    key(browser, "z", ctrl=True)
    key(browser, "3")
    drag_cells(browser, 25, 3, 13)
    check(editor_state(browser)["breaches"] == ["11 eggs: the level needs exactly 12"], "eleven eggs: %s" % editor_state(browser)["breaches"])
    point = cell_point(browser, 14, 25)
    browser.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": point[0], "y": point[1]}]})
    browser.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
    browser.wait("the twelfth egg, touched", "return window.eggrunEditor.breaches.length === 0")
    counts = browser.js("return document.getElementById('count-eggs').textContent")
    check(counts.startswith("12 of the 12"), "the egg count says %r" % counts)
    wait_verdict(browser, "playable", "the proof of the drawn layout")
    rules = browser.js("return window.eggrunEditor.rulesMs.slice(arguments[0])", rules_from)
    report.append("%s: editor, a change to the rules' marks (the picture drawn, every layout's rules, the marks): median %.1f ms, most %.1f ms over %d changes" % (
        browser.name, sorted(rules)[len(rules) // 2], max(rules), len(rules)))
    editor_screenshot(browser, "editor-playable.png")

    # Saved: the file the editor showed, byte for byte, and sound to the native checker.
    shown = browser.js("return document.getElementById('pack-text').textContent")
    saved_path = download(browser, "save-pack", folder)
    saved = open(saved_path, "rb").read()
    check(saved == shown.encode("utf-8"), "the saved pack differs from the one the editor shows")
    checked = subprocess.run([Options.levels_tool, "--check", saved_path], capture_output=True, text=True)
    check(checked.returncode == 0, "eggrun-levels --check refuses the saved pack (%d): %s" % (checked.returncode, checked.stdout + checked.stderr))
    check(saved.startswith(b"pack Test Walk\n"), "the saved pack is not named: %r" % saved[:40])

    # Kept over a reload.
    browser.driver.refresh()
    open_editor(browser, url)
    check(editor_state(browser)["packText"] == shown, "the work did not come back after a reload")
    wait_verdict(browser, "playable", "the proof after a reload")

    # A pack with an egg out of reach: the egg marked, the words beside the layout.
    lines = shown.splitlines(True)
    rows = [i for i, line in enumerate(lines) if re.match(r"^[0-4]{20}$", line.strip())]
    lines[rows[25]] = lines[rows[25]].replace("3", "0", 1)
    lines[rows[10]] = "0000000003" + lines[rows[10]][10:]
    unreachable = os.path.join(folder, "unreachable.pack")
    open(unreachable, "w").write("".join(lines))
    choose_file(browser, unreachable, "#open-pack-file")
    wait_verdict(browser, "Not playable", "the proof of the unreachable egg")
    proof = browser.js("return window.eggrunEditor.shownProof")
    check(proof["unreached"] == [[9, 10]], "the cells never reached: %s" % proof["unreached"])
    check(browser.js("return window.eggrunEditor.marked(9, 10)") > 0, "the unreachable egg is not marked")
    findings = browser.js("return document.getElementById('proof-findings').textContent")
    check("an egg at cell (9, 10)" in findings, "the findings say %r" % findings)
    editor_screenshot(browser, "editor-unreachable.png")
    key(browser, "z", ctrl=True)
    wait_verdict(browser, "playable", "the layout back by undo")

    # A ledge the runner drops from and never climbs back to: the place marked, the way there told.
    rows = ["0" * 20] * 21 + ["111111" + "0" * 14, "0" * 20, "0" * 20, "0" * 20, "00" + "3" * 12 + "000000", "1" * 20]
    pit = os.path.join(folder, "pit.pack")
    open(pit, "w").write("pack Pit\nlayout\nrunner 16 160\nswans" + " 0,0" * 8 + "\nlift 0\n" + "\n".join(rows) + "\n")
    choose_file(browser, pit, "#open-pack-file")
    wait_verdict(browser, "Not playable", "the proof of the pit")
    proof = browser.js("return window.eggrunEditor.shownProof")
    stranded = proof["stranded"]
    check(stranded is not None and stranded["y"] == 200 and proof["unreached"] == [], "the pit's proof: %s" % json.dumps(proof)[:300])
    check(stranded["path"][0][:2] == [16, 160] and stranded["path"][-1][:2] == [stranded["x"], stranded["y"]], "the way to the stranded runner")
    check(browser.js("return window.eggrunEditor.marked(arguments[0], 25)", stranded["x"] // 8) > 0, "the stranded place is not marked")
    trace = browser.js("return Array.from(document.querySelectorAll('#trace li'), (item) => item.textContent)")
    check(len(trace) >= 3 and trace[0] == "starts at cell (2, 20)" and "lands at cell" in " ".join(trace), "the trace: %s" % trace)
    editor_screenshot(browser, "editor-stranded.png")
    key(browser, "z", ctrl=True)
    wait_verdict(browser, "playable", "the layout back by undo")

    # A link opens the pack in the editor, and its play link in the game.
    browser.driver.find_element("id", "copy-link").click()
    link = browser.wait("the pack's link", "return window.eggrunEditor.link")
    play_link = browser.js("return window.eggrunEditor.playLink")
    browser.js("window.localStorage.removeItem('eggrun.editor')")
    browser.driver.get(link)
    browser.wait("the editor from the link", "return window.eggrunEditor && window.eggrunEditor.ready && window.eggrunEditor.packText === arguments[0]".replace(
        "arguments[0]", json.dumps(shown)))
    browser.driver.get(play_link)
    played = wait_pack(browser, "the pack from the play link")
    check(played.get("pack", {}).get("name") == "Test Walk", "the play link: %s" % json.dumps(played))

    # Play this layout: the game plays the pack, the runner moves; ESC on the title comes back.
    open_editor(browser, url)
    wait_verdict(browser, "playable", "the proof before playing")
    browser.driver.find_element("id", "play").click()
    browser.wait("the game's page", "return window.eggrunPage && window.eggrunPage.run && window.eggrunPage.run.pack")
    wait_state(browser, STATE_TITLE, "the title of the edited pack")
    check(browser.js("return document.title") == "eggrun: Test Walk", "the game's title: %r" % browser.js("return document.title"))
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play on the edited pack")
    start_x = browser.js("return window.eggrunPage.run.runnerX")
    check((start_x, browser.js("return window.eggrunPage.run.runnerY")) == (8, 200), "the runner does not start where the editor put it")
    hold(browser, Keys.ARROW_RIGHT, 0.5)
    time.sleep(0.1)
    check(browser.js("return window.eggrunPage.run.runnerX") > start_x, "the runner did not move")
    hold(browser, Keys.ESCAPE, 0.2)
    wait_state(browser, STATE_TITLE, "the title after ESC")
    time.sleep(0.3)
    hold(browser, Keys.ESCAPE, 0.2)
    browser.wait("the editor again", "return window.location.pathname.endsWith('%s') && window.eggrunEditor && window.eggrunEditor.ready" % EDITOR_PAGE)
    check(editor_state(browser)["packText"] == shown, "the work is not as it was after playing")

    # The proof of each built-in layout in the worker, timed.
    times = browser.js_async("""
        const done = arguments[arguments.length - 1];
        const worker = new Worker(%s);
        const times = [];
        let layout = 0;
        const next = () => worker.postMessage({kind: 'layout', id: layout, name: 'built-in',
                                               layout: window.eggrunLayouts.builtIn(window.Module, layout)});
        worker.onmessage = (event) => {
          times.push([event.data.ms, event.data.proof.states, event.data.proof.failures.length]);
          layout += 1;
          if (layout < 8) next(); else { worker.terminate(); done(times); }
        };
        worker.onerror = (event) => done('the prover stopped: ' + event.message);
        next();""" % json.dumps(PROVER_WORKER))
    check(isinstance(times, list), "the built-in proofs: %s" % times)
    for layout, (ms, states, failures) in enumerate(times):
        check(failures == 0, "the worker's proof fails built-in layout %d" % (layout + 1))
    report.append("%s: the proof in the editor's worker, built-in layouts 1 to 8: %s ms" % (
        browser.name, ", ".join("%.0f" % ms for ms, _, _ in times)))


