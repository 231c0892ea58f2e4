"""The player's controls in the page: a flood of mouse events between a press and a release changes
nothing; keys remapped in the controls panel, kept and restored; Enter starts; pause (by key, by
itself when the page is hidden) freezes the game, and a game paused and played at a slower pace
records exactly as one that was not; the volume and the sound off kept between visits; the phone's
d-pad gives the eight directions and slides between them; a practice layout chosen on the title."""
import json
import os
import time

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

from harness import (GAME_PAGE, STATE_PLAYING, STATE_TITLE, check, ends_in_sim, hold, movie_end, run_sim, start_playing,
                     wait_passes, wait_page_time, wait_replay_done, wait_state)

# The game's key codes, as the recordings name them.
CODE_UP, CODE_DOWN, CODE_RIGHT, CODE_LEFT, CODE_SPACE, CODE_TAB = 273, 274, 275, 276, 32, 9
ENTER = "\ue007"  # WebDriver's Enter, in Selenium and in WebDriver BiDi alike

RECORDED_EVENTS = "return pageMovies.current().split('\\n').filter((line) => /^[0-9]/.test(line))"


def recorded_events(browser):
    return browser.js(RECORDED_EVENTS)


def fresh_page(browser, url, settings=None):
    """The page with the player's settings cleared (and those given put in), on its title."""
    browser.open(url + GAME_PAGE)
    browser.js("for (const key of ['eggrun.controls', 'eggrun.volume', 'eggrun.pace']) window.localStorage.removeItem(key);")
    for key, value in (settings or {}).items():
        browser.js("window.localStorage.setItem(arguments[0], arguments[1])", key, value)
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")


def test_event_flood(browser, url, sim, root, folder, report):
    """Mouse moves, wheel turns and a click on the canvas between a key's press and its release
    reach neither the game nor its recording, and the release is taken on the next pass."""
    start_playing(browser, url)
    wait_passes(browser, 10, "play to settle")
    browser.cdp("Input.dispatchKeyEvent", {"type": "keyDown", "key": "ArrowRight", "code": "ArrowRight",
                                                              "windowsVirtualKeyCode": 39})
    # Pointer moves all over the canvas and wheel turns, sent by the browser's own input in one
    # go, as fast as it takes them.
    canvas = browser.driver.find_element("id", "screen")
    size = canvas.size
    started = time.time()
    moves = 0
    while time.time() - started < 2:
        chain = ActionChains(browser.driver, duration=0)
        for step in range(100):
            chain.move_to_element_with_offset(canvas, (moves * 7 + step) % size["width"] - size["width"] // 2,
                                              (moves * 3 + step) % size["height"] - size["height"] // 2)
            moves += 1
        chain.scroll_by_amount(0, 40)
        chain.perform()
    # And many more made by the page's script, with focus changes among them.
    moves += browser.js("""
        const canvas = document.getElementById('screen');
        for (let i = 0; i < 5000; ++i) {
          const at = {clientX: i % 320, clientY: i % 240, bubbles: true};
          canvas.dispatchEvent(new MouseEvent('mousemove', at));
          canvas.dispatchEvent(new PointerEvent('pointermove', at));
          if (i % 50 === 0) canvas.dispatchEvent(new WheelEvent('wheel', {deltaY: 40, bubbles: true}));
          if (i % 500 === 0) canvas.dispatchEvent(new FocusEvent('focusin', {bubbles: true}));
        }
        return 5000;""")
    before = browser.js("return window.eggrunPage.run.passes")
    browser.cdp("Input.dispatchKeyEvent", {"type": "keyUp", "key": "ArrowRight", "code": "ArrowRight",
                                                              "windowsVirtualKeyCode": 39})
    wait_passes(browser, 8, "the game to take the release")
    events = recorded_events(browser)
    at = max(i for i, line in enumerate(events) if line.endswith("keydown %d" % CODE_RIGHT))
    check([line.split()[1:] for line in events[at:]] == [["keydown", str(CODE_RIGHT)], ["keyup", str(CODE_RIGHT)]],
          "between the press and the release the game took %s" % events[at:])
    taken = int(events[at + 1].split()[0])
    check(taken <= before + 2, "the release was sent at pass %d and taken at pass %d" % (before, taken))
    report.append("%d mouse moves over the canvas in %.1f s between a press and a release: the release taken %d passes after it was sent" % (
        moves, time.time() - started, taken - before))


def change_key(browser, action, key):
    """Picks an action's key in the controls panel and presses the new one."""
    browser.js("document.querySelector('#controls-rows button[data-action=\"%s\"][data-device=\"key\"]').click()" % action)
    hold(browser, key, 0.05)
    browser.wait("the key for %s" % action, "return window.eggrunControls.map.keys['%s'].length === 1" % action)


def test_remapping(browser, url, sim, root, folder, report):
    """Keys changed in the panel play the game in its own codes, stay over a reload, give way to
    the defaults again; Enter starts a game."""
    fresh_page(browser, url)
    browser.js("document.getElementById('controls-button').click()")
    change_key(browser, "jump", "j")
    change_key(browser, "right", "d")
    # A key another action had leaves it: 'j' moves from jump to left.
    change_key(browser, "left", "j")
    keys = browser.js("return window.eggrunControls.map.keys")
    check(keys["jump"] == [] and keys["right"] == ["d"] and keys["left"] == ["j"], "the panel mapped %s" % keys)
    change_key(browser, "jump", "k")
    browser.js("document.getElementById('controls-done').click()")
    check("k" in browser.js("return document.getElementById('keys').textContent").lower(), "the key table does not show the new jump key")

    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title after a reload")
    check(browser.js("return window.eggrunControls.map.keys.right") == ["d"], "the mapping was not kept over a reload")
    hold(browser, ENTER, 0.2)
    wait_state(browser, STATE_PLAYING, "play after Enter")
    wait_passes(browser, 20, "play to settle")
    start_x = browser.js("return window.eggrunPage.run.runnerX")
    hold(browser, "d", 0.4)
    moved_x = browser.js("return window.eggrunPage.run.runnerX")
    check(moved_x > start_x, "the new right key: the runner stayed at x=%d" % moved_x)
    hold(browser, Keys.ARROW_RIGHT, 0.3)
    wait_passes(browser, 4, "the game to take the arrow")
    check(browser.js("return window.eggrunPage.run.runnerX") == moved_x, "the old right key still moves the runner")
    hold(browser, "k", 0.1)
    wait_passes(browser, 4, "the game to take the jump")
    names = [line.split(None, 1)[1] for line in recorded_events(browser)]
    check(set(names) == set("%s %d" % (kind, code) for kind in ("keydown", "keyup") for code in (CODE_TAB, CODE_RIGHT, CODE_SPACE)),
          "the recording holds other than the game's own keys: %s" % sorted(set(names)))

    browser.js("document.getElementById('controls-button').click(); document.getElementById('controls-defaults').click();"
               "document.getElementById('controls-done').click()")
    check(browser.js("return window.eggrunControls.map.keys.right") == ["ArrowRight"], "the defaults did not come back")
    browser.open(url + GAME_PAGE)
    check(browser.js("return window.eggrunControls.map.keys.jump") == [" "], "the defaults were not kept")
    report.append("%s: keys remapped in the panel played in the game's own codes, were kept and restored; Enter started" % browser.name)


# Keys sent from inside the game's passes, at the passes named, so that two runs take the same
# events at the same passes whatever the machine's speed. At the pass named by pauseAt the
# game is paused and goes on a second later; at readAt the recording so far is kept.
SCRIPTED_RUN = """
    const [script, pauseAt, readAt] = [arguments[0], arguments[1], arguments[2]];
    window.scriptedRun = {movie: null, pausedPasses: null, wall: []};
    const report = window.eggrunPage.pass;
    window.eggrunPage.pass = function (pass, ...rest) {
      report.call(this, pass, ...rest);
      window.scriptedRun.wall.push([pass, performance.now()]);
      for (const [at, type, key] of script) {
        if (at === pass) window.dispatchEvent(new KeyboardEvent(type, {key, cancelable: true}));
      }
      if (pass === pauseAt) {
        pageOptions.pause(true);
        setTimeout(() => { window.scriptedRun.pausedPasses = window.eggrunPage.run.passes; pageOptions.pause(false); }, 1000);
      }
      if (pass === readAt) window.scriptedRun.movie = pageMovies.current();
    };
    return window.eggrunPage.run.passes;"""
SCRIPT_FROM = 120
SCRIPT = [(SCRIPT_FROM, "keydown", "Tab"), (SCRIPT_FROM + 3, "keyup", "Tab"), (SCRIPT_FROM + 140, "keydown", "ArrowRight"),
          (SCRIPT_FROM + 170, "keydown", " "), (SCRIPT_FROM + 173, "keyup", " "), (SCRIPT_FROM + 200, "keyup", "ArrowRight"),
          (SCRIPT_FROM + 201, "keydown", "ArrowLeft"), (SCRIPT_FROM + 240, "keyup", "ArrowLeft")]
PAUSE_AT = SCRIPT_FROM + 185
READ_AT = SCRIPT_FROM + 260


def scripted_run(browser, url, pause_at, pace):
    fresh_page(browser, url, {"eggrun.pace": str(pace)})
    at = browser.js(SCRIPTED_RUN, [list(step) for step in SCRIPT], pause_at, READ_AT)
    check(at < SCRIPT_FROM, "the page was at pass %d before its script was ready" % at)
    browser.wait("the scripted run", "return window.scriptedRun.movie !== null", timeout=60)
    return browser.js("return window.scriptedRun")


def test_pause_records_as_none(browser, url, sim, root, folder, report):
    """The same keys at the same passes, once straight through and once paused for a second at
    half the pace: the two recordings are the same, and the paused one held still."""
    straight = scripted_run(browser, url, -1, 100)
    paused = scripted_run(browser, url, PAUSE_AT, 50)
    check(paused["pausedPasses"] == PAUSE_AT + 1, "paused after pass %d, the game ran on to pass %s" % (PAUSE_AT, paused["pausedPasses"]))
    check(paused["movie"] == straight["movie"], "the paused game recorded otherwise:\n%s\nthan the one never paused:\n%s" % (
        paused["movie"], straight["movie"]))
    ends_in_sim(sim, root, folder, paused["movie"], "the paused game's recording")
    # At half the pace the same passes take twice the wall time.
    def seconds(run):
        wall = dict((number, at) for number, at in run["wall"])
        return (wall[SCRIPT_FROM + 120] - wall[SCRIPT_FROM + 20]) / 1000
    slower = seconds(paused) / seconds(straight)
    check(1.5 <= slower <= 2.6, "at half the pace 100 passes took %.2f times as long, not twice (%.2f s, %.2f s)" % (
        slower, seconds(paused), seconds(straight)))
    report.append("%s: a game paused for 1 s at half the pace (100 passes in %.2f times the time) recorded the same movie as one never paused" % (
        browser.name, slower))


def test_pause_keys_and_hidden(browser, url, sim, root, folder, report):
    """P pauses and goes on; keys pressed meanwhile reach no pass; a hidden page pauses the game,
    which stays paused when shown again until the player goes on; the on-screen Quit asks."""
    from play import SET_HIDDEN  # play's checks use this file's d-pad touches
    fresh_page(browser, url)
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play after TAB")
    wait_passes(browser, 10, "play to settle")
    hold(browser, "p", 0.1)
    browser.wait("the pause", "return window.eggrunOptions.paused")
    check(browser.js("return !document.getElementById('paused').hidden && document.getElementById('paused-heading').textContent") == "PAUSED",
          "the page does not say PAUSED")
    held = browser.js("return window.eggrunPage.run.passes")
    hold(browser, Keys.ARROW_LEFT, 0.3)
    wait_page_time(browser, 10, "the page's timer to run a second, paused")
    check(browser.js("return window.eggrunPage.run.passes") == held, "paused, the game ran on")
    hold(browser, "p", 0.1)
    wait_passes(browser, 10, "the game to go on")
    check(not any(line.endswith("keydown %d" % CODE_LEFT) for line in recorded_events(browser)), "a key pressed while paused reached the game")

    # 1 and 0 for hidden and shown: WebDriver BiDi takes no true or false here.
    browser.js(SET_HIDDEN, 1)
    browser.wait("the pause of a hidden page", "return window.eggrunOptions.paused")
    held = browser.js("return window.eggrunPage.run.passes")
    browser.js(SET_HIDDEN, 0)
    wait_page_time(browser, 5, "the page's timer to run, shown again")
    check(browser.js("return window.eggrunOptions.paused && window.eggrunPage.run.passes") == held,
          "shown again, the game did not stay paused at pass %d" % held)
    browser.js("document.getElementById('go-on').click()")
    wait_passes(browser, 10, "the game to go on after Go on")

    browser.js("document.querySelector('#actions .quit').dispatchEvent(new PointerEvent('pointerdown', {cancelable: true}))")
    check(browser.js("return window.eggrunOptions.asking") == "quit", "the on-screen Quit did not ask")
    check(browser.js("return window.eggrunPage.run.state") != STATE_TITLE, "the on-screen Quit quit without asking")
    browser.js("document.getElementById('quit-game').click()")
    wait_state(browser, STATE_TITLE, "the title after Quit was confirmed")
    report.append("%s: P paused and went on; a hidden page paused the game until Go on; the on-screen Quit asked once" % browser.name)


def test_volume_kept(browser, url, sim, root, folder, report):
    """The volume keys step the game's own master volume, the sound off silences a jump, and
    both are kept for the next visit."""
    fresh_page(browser, url)
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play after TAB")
    hold(browser, "-", 0.3)
    volume = browser.js("return window.eggrunOptions.volume")
    check(100 <= volume < 128, "the volume down key left the volume at %d" % volume)
    wait_passes(browser, 3, "the game to take the volume")
    check(browser.js("return window.Module._pageMasterVolume()") == volume, "the game's master volume is not the page's %d" % volume)
    hold(browser, "m", 0.1)
    wait_passes(browser, 3, "the game to take the sound off")
    check(browser.js("return window.Module._pageMasterVolume()") == 0, "with the sound off the game's volume is not 0")
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title after a reload")
    wait_passes(browser, 3, "the game to take the kept volume")
    check(browser.js("return [window.eggrunOptions.volume, window.Module._pageMasterVolume(), document.getElementById('mute').textContent]")
          == [0, 0, "Sound on"], "the sound off was not kept over a reload")
    hold(browser, "m", 0.1)
    wait_passes(browser, 3, "the game to take the sound on")
    check(browser.js("return [document.getElementById('volume').value, window.Module._pageMasterVolume()]") == [str(volume), volume],
          "the volume %d was not kept over a reload" % volume)
    report.append("%s: the volume down key stepped the game's master volume to %d; it and the sound off were kept over a reload" % (
        browser.name, volume))


# The eight directions from the d-pad's middle, clockwise from the right, and the game's keys
# each holds.
DIRECTIONS = [((1, 0), [CODE_RIGHT]), ((1, 1), [CODE_DOWN, CODE_RIGHT]), ((0, 1), [CODE_DOWN]),
              ((-1, 1), [CODE_DOWN, CODE_LEFT]), ((-1, 0), [CODE_LEFT]), ((-1, -1), [CODE_UP, CODE_LEFT]),
              ((0, -1), [CODE_UP]), ((1, -1), [CODE_UP, CODE_RIGHT])]


def dpad_point(browser, direction):
    box = browser.js("const r = document.getElementById('dpad').getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")
    reach = box[2] * 0.35
    length = (direction[0] ** 2 + direction[1] ** 2) ** 0.5 or 1
    return {"x": box[0] + box[2] / 2 + reach * direction[0] / length, "y": box[1] + box[3] / 2 + reach * direction[1] / length}


def dpad_touch(browser, kind, direction=None):
    browser.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": [dpad_point(browser, direction)] if direction else []})


def wait_held(browser, codes, what):
    browser.wait(what, "return JSON.stringify(window.eggrunKeys.held()) === '%s'" % str(sorted(codes)).replace(" ", ""), timeout=5)


def test_phone_dpad(browser, url, sim, root, folder, report):
    """At a phone's size, touches on the d-pad give each of the eight directions, a thumb slides
    from one to the next letting go of the old first, and the hint names the buttons."""
    browser.cdp("Emulation.setDeviceMetricsOverride", {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        fresh_page(browser, url)
        status = browser.js("return document.getElementById('status').textContent")
        check("TAB" not in status and "ESC" not in status and "Start" in status, "the phone's hint says %r" % status)
        browser.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [browser.js(
            "const r = document.querySelector('#actions .start').getBoundingClientRect(); return {x: r.left + 10, y: r.top + 10};")]})
        browser.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        wait_state(browser, STATE_PLAYING, "play after touching Start")
        for direction, codes in DIRECTIONS:
            dpad_touch(browser, "touchStart", direction)
            wait_held(browser, codes, "the d-pad's %s to hold %s" % (direction, codes))
            dpad_touch(browser, "touchEnd")
            wait_held(browser, [], "the d-pad let go after %s" % (direction,))
        # One thumb: right, up-right, up, up-left, then let go.
        dpad_touch(browser, "touchStart", (1, 0))
        start_x = browser.js("return window.eggrunPage.run.runnerX")
        wait_passes(browser, 12, "the runner to walk right")
        check(browser.js("return window.eggrunPage.run.runnerX") > start_x, "the d-pad's right did not move the runner")
        for direction, codes in [((1, -1), [CODE_UP, CODE_RIGHT]), ((0, -1), [CODE_UP]), ((-1, -1), [CODE_UP, CODE_LEFT])]:
            dpad_touch(browser, "touchMove", direction)
            wait_held(browser, codes, "the slide to %s" % (direction,))
            wait_passes(browser, 2, "the game to take the slide")
        dpad_touch(browser, "touchEnd")
        wait_held(browser, [], "the d-pad let go after the slide")
        wait_passes(browser, 4, "the game to take the release")
        names = [line.split(None, 1)[1] for line in recorded_events(browser)]
        at = len(names) - 1 - names[::-1].index("keydown %d" % CODE_RIGHT)
        slide = [("keydown", CODE_RIGHT), ("keydown", CODE_UP), ("keyup", CODE_RIGHT), ("keydown", CODE_LEFT), ("keyup", CODE_UP), ("keyup", CODE_LEFT)]
        check(names[at:] == ["%s %d" % step for step in slide],
              "the slide was recorded as %s" % names[at:])
        # The player's choice puts the d-pad on the right.
        side = "return document.getElementById('dpad').getBoundingClientRect().left > document.getElementById('actions').getBoundingClientRect().left"
        check(not browser.js(side), "the d-pad is not on the left by default")
        browser.js("document.getElementById('swap-sides').click()")
        check(browser.js(side), "swapped, the d-pad is not on the right")
        browser.js("window.eggrunControls.restoreDefaults()")
    finally:
        browser.cdp("Emulation.clearDeviceMetricsOverride", {})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})
    report.append("the phone's d-pad gave the eight directions and a slide right, up-right, up, up-left, the old let go first")


# Practice: the opening keys of the solved level 2 (tests/movies/solve-level-2.movie), which
# take its first eggs, sent from inside the passes a moment after the layout is chosen.
PRACTICE_LEVEL = 2
PRACTICE_MOVIE = "solve-level-2.movie"
PRACTICE_PASSES = 300
BROWSER_KEYS = {"tab": "Tab", "left": "ArrowLeft", "right": "ArrowRight", "up": "ArrowUp", "down": "ArrowDown", "space": " "}
PRACTICE_STATE = "return [window.eggrunOptions.practice, !document.getElementById('practice-label').hidden && " \
                 "document.getElementById('practice-label').textContent, document.getElementById('practice').value]"


def practice_script(root, start):
    """The movie's keys up to PRACTICE_PASSES, from the pass start, and then every key let go."""
    script = []
    held = []
    for line in open(os.path.join(root, "tests", "movies", PRACTICE_MOVIE)):
        words = line.split()
        if len(words) == 3 and words[0].isdigit() and int(words[0]) < PRACTICE_PASSES - 20:
            key = BROWSER_KEYS[words[2]]
            script.append([start + int(words[0]), words[1], key])
            held = [each for each in held if each != key] + ([key] if words[1] == "keydown" else [])
    script += [[start + PRACTICE_PASSES - 10, "keyup", key] for key in held]
    return script


def choose_practice(browser, level):
    """Picks a layout in the chooser as the player does; the game's keys then reach the game."""
    Select(browser.driver.find_element("id", "practice")).select_by_value(str(level))
    browser.wait("the keys back to the game", "return document.activeElement !== document.getElementById('practice')")


def test_practice(browser, url, sim, root, folder, report):
    """A layout chosen on the title: the game starts there under a PRACTICE label, its recording
    says so and replays in eggrun-sim and in the page to the same end, and no best score is kept.
    Chosen once the recording holds keys, the page starts afresh with it; chosen in play, it is
    refused."""
    fresh_page(browser, url)
    browser.js("window.sessionStorage.removeItem('eggrun.practice'); window.localStorage.removeItem('eggrun.bestScore')")
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    check(browser.js("return document.getElementById('practice').options.length") == 9, "the chooser does not offer the 8 layouts")
    check(browser.js(PRACTICE_STATE) == [-1, False, "-1"], "practice before any was chosen: %r" % browser.js(PRACTICE_STATE))
    choose_practice(browser, PRACTICE_LEVEL)
    check(browser.js(PRACTICE_STATE) == [PRACTICE_LEVEL, "PRACTICE LEVEL 3", "2"], "practice chosen: %r" % browser.js(PRACTICE_STATE))

    start = browser.js("return window.eggrunPage.run.passes") + 40
    browser.js(SCRIPTED_RUN, practice_script(root, start), -1, start + PRACTICE_PASSES)
    browser.wait("the practice game", "return window.scriptedRun.movie !== null", timeout=60)
    movie = browser.js("return window.scriptedRun.movie")
    lines = movie.splitlines()
    check(lines[2] == "# practice level %d" % PRACTICE_LEVEL, "the recording's third line is %r" % lines[2])
    end, _ = ends_in_sim(sim, root, folder, movie, "the practice game's recording")
    check(end["level"] == PRACTICE_LEVEL and end["score"] > 0, "the practice game did not play level %d and score: %r" % (PRACTICE_LEVEL, end))

    # In play the layout cannot change; quit, the game's score is no best score.
    choose_practice(browser, 5)
    check(browser.js(PRACTICE_STATE)[0] == PRACTICE_LEVEL and "title" in browser.js("return document.getElementById('message').textContent"),
          "practice changed during a game: %r" % browser.js(PRACTICE_STATE))
    hold(browser, Keys.ESCAPE, 0.2)
    wait_state(browser, STATE_TITLE, "the title after quitting the practice game")
    wait_passes(browser, 5, "the title to settle")
    check(browser.js("return window.localStorage.getItem('eggrun.bestScore')") is None,
          "a practice game kept a best score: %r" % browser.js("return window.localStorage.getItem('eggrun.bestScore')"))

    # The recording holds keys: another layout starts the page afresh, the game so far offered.
    browser.js("window.pageBeforePractice = true")
    choose_practice(browser, 4)
    browser.wait("the page afresh with level 5", "return !window.pageBeforePractice && window.eggrunPage.run.state === 1")
    browser.wait("the practice label", "return window.eggrunOptions.practice === 4")
    check(browser.js(PRACTICE_STATE) == [4, "PRACTICE LEVEL 5", "4"], "practice after a fresh start: %r" % browser.js(PRACTICE_STATE))
    check(not browser.js("return document.getElementById('save-last').hidden"), "the practice game played is not offered")
    check(browser.js("return pageMovies.current().split('\\n')[2]") == "# practice level 4", "the fresh recording is no practice run")

    # Off, before any key: a plain game at the first layout, no label.
    choose_practice(browser, -1)
    check(browser.js(PRACTICE_STATE) == [-1, False, "-1"], "practice turned off: %r" % browser.js(PRACTICE_STATE))
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play after TAB")
    plain = browser.js("return pageMovies.current()")
    check("# practice" not in plain and movie_end(plain, "the plain game")["level"] == 0, "practice off, the game is %r" % plain)
    hold(browser, Keys.ESCAPE, 0.2)
    wait_state(browser, STATE_TITLE, "the title")

    # The practice run replayed in the page starts its game at the level too, under the label.
    dump = run_sim(sim, root, os.path.join(folder, "ends-in-sim.movie"), None, end["passes"], [], folder)
    browser.js("window.pageBeforeTheReplay = true; pageMovies.openMovie('practice.movie', arguments[0])", movie)
    done = wait_replay_done(browser, "the practice run's replay")
    check(json.loads(done["stateLine"]) == dump[-1], "the practice run replays in the page to another state than in eggrun-sim")
    check(browser.js(PRACTICE_STATE)[:2] == [PRACTICE_LEVEL, "PRACTICE LEVEL 3"], "the replay is not labelled: %r" % browser.js(PRACTICE_STATE))
    browser.js("window.sessionStorage.removeItem('eggrun.practice')")
    report.append("%s: practice at level %d: labelled, recorded with its line, ends as in eggrun-sim (score %d, no best score kept); "
                  "chosen after keys the page starts afresh" % (browser.name, PRACTICE_LEVEL + 1, end["score"]))
