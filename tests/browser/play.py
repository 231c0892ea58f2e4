"""Playing in the page: keys and touch buttons start and steer a game, a jump sounds through Web
Audio, quitting ends the game; the best score kept in the browser; the demo on an idle title;
the frame rate in play; a hidden page pauses the game and its sound."""
import time

from selenium.webdriver.common.keys import Keys

from controls import dpad_touch
from harness import (GAME_PAGE, STATE_PLAYING, STATE_TITLE, check, hold, start_playing, tap, wait_state,
                     wait_page_time, wait_state_within)

FPS_FLOOR = 39
FPS_SECONDS = 10
DEMO_WAIT_SECONDS = 40

def test_keys(browser, url, sim, root, folder, report):
    start_playing(browser, url)
    start_x = browser.js("return window.eggrunPage.run.runnerX")
    hold(browser, Keys.ARROW_RIGHT, 0.5)
    time.sleep(0.1)
    moved_x = browser.js("return window.eggrunPage.run.runnerX")
    check(moved_x > start_x, "right arrow: the runner stayed at x=%d (from %d)" % (moved_x, start_x))
    hold(browser, Keys.ARROW_LEFT, 0.5)
    time.sleep(0.1)
    back_x = browser.js("return window.eggrunPage.run.runnerX")
    check(back_x < moved_x, "left arrow: the runner stayed at x=%d" % back_x)
    hold(browser, Keys.ESCAPE, 0.2)
    wait_state(browser, STATE_TITLE, "the title after quitting the game")


def test_keys_sound_and_end(browser, url, sim, root, folder, report):
    test_keys(browser, url, sim, root, folder, report)
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play after TAB")

    check(browser.js("return window.eggrunSound.state") == "running", "sound did not start with the keys")
    # The walking sound dies away first, so that what follows is the jump's alone.
    loud_before = -1
    for _ in range(20):
        time.sleep(0.3)
        loud = browser.js("return window.eggrunSound.loudFrames")
        if loud == loud_before:
            break
        loud_before = loud
    check(browser.js("return window.eggrunSound.framesPlayed") > 0, "Web Audio played nothing")
    played_before = browser.js("return window.eggrunSound.framesPlayed")
    hold(browser, Keys.SPACE, 0.1)
    browser.wait("the jump's samples", "return window.eggrunSound.loudFrames > %d" % loud_before, timeout=5)
    report.append("jump: Web Audio played %d loud sample frames (of %d frames)" % (
        browser.js("return window.eggrunSound.loudFrames") - loud_before,
        browser.js("return window.eggrunSound.framesPlayed") - played_before))

    scrolls = browser.js("""
        const keys = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'Tab'];
        return keys.filter((key) => {
          const event = new KeyboardEvent('keydown', {key, cancelable: true, repeat: true});
          window.dispatchEvent(event);
          return !event.defaultPrevented;
        });""")
    check(not scrolls, "keys left to the browser (they scroll or move the focus): %s" % scrolls)

    hold(browser, Keys.ESCAPE, 0.2)
    wait_state(browser, STATE_TITLE, "the title after quitting the game")
    hold(browser, Keys.ESCAPE, 0.2)
    ended = browser.wait("the end of the game", "return window.eggrunPage.run.ended")
    check(ended == "quit", "ended: %r" % ended)
    check(browser.js("return document.getElementById('notice-text').textContent") == "The game has ended.", "no end notice")
    browser.driver.find_element("id", "again").click()
    browser.wait("a fresh page", "return window.eggrunPage && window.eggrunPage.run.state === 1 && !window.eggrunPage.run.ended")



def test_touch(browser, url, sim, root, folder, report):
    browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        browser.open(url + GAME_PAGE)
        wait_state(browser, STATE_TITLE, "the title")
        check(browser.js("return getComputedStyle(document.getElementById('dpad')).display") != "none",
              "the on-screen buttons are hidden on a touch screen")
        tap(browser, "start", 0.2)
        wait_state(browser, STATE_PLAYING, "play after touching Start")
        start_x = browser.js("return window.eggrunPage.run.runnerX")
        dpad_touch(browser, "touchStart", (1, 0))
        time.sleep(0.5)
        dpad_touch(browser, "touchEnd")
        time.sleep(0.1)
        moved_x = browser.js("return window.eggrunPage.run.runnerX")
        check(moved_x > start_x, "touch right: the runner stayed at x=%d (from %d)" % (moved_x, start_x))
        # Quitting a game in play asks first.
        tap(browser, "quit", 0.2)
        browser.wait("the question before quitting", "return window.eggrunOptions.asking === 'quit'")
        browser.driver.find_element("id", "quit-game").click()
        wait_state(browser, STATE_TITLE, "the title after touching Quit")
    finally:
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})


def test_best_score_storage(browser, url, sim, root, folder, report):
    cases = [("not a score\n", True), ("1234\n", False)]
    for stored, damaged in cases:
        browser.open(url + GAME_PAGE)
        browser.js("window.localStorage.setItem('eggrun.bestScore', arguments[0])", stored)
        browser.open(url + GAME_PAGE)
        wait_state(browser, STATE_TITLE, "the title with a stored best score")
        printed = browser.js("return window.eggrunPage.printed.join('\\n')")
        check(("damaged" in printed) == damaged, "stored best score %r: the game printed %r" % (stored, printed))
        check(browser.js("return window.localStorage.getItem('eggrun.bestScore')") == stored,
              "stored best score %r changed without a game" % stored)
    browser.js("window.localStorage.removeItem('eggrun.bestScore')")


def test_demo(browser, url, sim, root, folder, report):
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    # 800 passes on the title with no key (20 s), then the demo's get-ready pause (2 s).
    wait_state_within(browser, STATE_PLAYING, "the demo after 20 s on the title", DEMO_WAIT_SECONDS)
    start_x = browser.js("return window.eggrunPage.run.runnerX")
    browser.wait("the demo's runner to move", "return window.eggrunPage.run.runnerX !== %d" % start_x)
    hold(browser, Keys.SPACE, 0.2)
    wait_state(browser, STATE_TITLE, "the title after a key ended the demo")


def measure_frame_rate(browser, url):
    start_playing(browser, url)
    first = browser.js("return window.eggrunPage.run.passes")
    started = time.time()
    time.sleep(FPS_SECONDS)
    last = browser.js("return window.eggrunPage.run.passes")
    elapsed = time.time() - started
    state = browser.js("return window.eggrunPage.run.state")
    check(state == STATE_PLAYING, "the game left play during the measurement (state %d)" % state)
    return (last - first) / elapsed, last - first, elapsed


FRAME_RATES = {}


def test_frame_rate(browser, url, sim, root, folder, report):
    rate, passes, elapsed = measure_frame_rate(browser, url)
    FRAME_RATES[browser.name] = rate
    report.append("%s: frame rate in play: %.1f passes a second (%d passes in %.1f s)" % (browser.name, rate, passes, elapsed))
    check(rate >= FPS_FLOOR, "the game ran %.1f passes a second, below %d" % (rate, FPS_FLOOR))



SET_HIDDEN = """
    const hidden = arguments[0];
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => hidden});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => (hidden ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));"""


def test_hidden(browser, url, sim, root, folder, report):
    start_playing(browser, url)
    hold(browser, Keys.SPACE, 0.1)
    browser.wait("sound", "return window.eggrunSound.state === 'running'")
    browser.js(SET_HIDDEN, True)
    wait_page_time(browser, 3, "the page's timer to run a while, hidden")
    before = browser.js("return [window.eggrunPage.run.passes, window.eggrunSound.blocks, window.eggrunSound.framesPlayed, window.eggrunScreen.frames]")
    wait_page_time(browser, 20, "the page's timer to run 2 s, hidden")
    after = browser.js("return [window.eggrunPage.run.passes, window.eggrunSound.blocks, window.eggrunSound.framesPlayed, window.eggrunScreen.frames]")
    check(after == before, "hidden, the game went on: passes, sound blocks, frames played, pictures went from %s to %s" % (before, after))
    check(browser.js("return window.eggrunSound.state") == "suspended", "hidden, the sound is %s" % browser.js("return window.eggrunSound.state"))
    held = before[0]
    browser.js("""
        window.passesShown = [];
        const report = window.eggrunPage.pass;
        window.eggrunPage.pass = function (pass, ...rest) { window.passesShown.push([pass, performance.now()]); report.call(this, pass, ...rest); };""")
    # Shown again, the game paused by itself waits for the player.
    browser.js(SET_HIDDEN, False)
    wait_page_time(browser, 3, "the page's timer to run, shown again")
    check(browser.js("return window.eggrunOptions.paused && window.passesShown.length === 0 && window.eggrunSound.state") == "suspended",
          "shown again, the game paused by itself went on without the player, or sounded")
    browser.js("document.getElementById('go-on').click()")
    browser.wait("a second of play shown again", "const shown = window.passesShown; return shown.length > 0 && shown[shown.length - 1][1] - shown[0][1] >= 1000")
    shown = browser.js("return window.passesShown")
    check(shown and shown[0][0] == held, "shown again, the game went on from pass %s, not %d" % (shown[0][0] if shown else None, held))
    first_second = [number for number, at in shown if at - shown[0][1] < 1000]
    first_quarter = [number for number, at in shown if at - shown[0][1] < 250]
    check(len(first_quarter) <= 12 and len(first_second) <= 44,
          "shown again, %d passes ran in the first quarter of a second and %d in the first second: a burst" % (
              len(first_quarter), len(first_second)))
    check(len(first_second) >= 30, "shown again, only %d passes ran in the first second" % len(first_second))
    check(browser.js("return window.eggrunSound.state") == "running", "going on, the sound did not come back")
    report.append("a hidden page paused the game at pass %d for 2 s with no sound; shown again it stayed paused, and went on from that pass, %d passes in the first second" % (
        held, len(first_second)))


