"""A pad in the page: a stand-in navigator.getGamepads whose pad is connected after the page opened
starts, steers, pauses, is remapped and quits, and is recorded as the handheld's buttons."""
import time

from harness import GAME_PAGE, STATE_PLAYING, STATE_TITLE, check, download, ends_in_sim, wait_passes, wait_state

# The standard pad layout's buttons, and the handheld's as the game numbers them.
PAD_A, PAD_RB, PAD_BACK, PAD_START, PAD_LEFT = 0, 5, 8, 9, 14
HANDHELD_DOWN_RIGHT, HANDHELD_LEFT, HANDHELD_RIGHT, HANDHELD_START, HANDHELD_SELECT, HANDHELD_A = 5, 2, 6, 8, 9, 12

PAD_STAND_IN = """
    window.standInPad = {id: 'stand-in pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0})), axes: [0, 0, 0, 0]};
    navigator.getGamepads = () => [window.standInPad, null, null, null];"""


def pad_button(browser, button, seconds):
    browser.js("window.standInPad.buttons[%d].pressed = true" % button)
    time.sleep(seconds)
    browser.js("window.standInPad.buttons[%d].pressed = false" % button)


def pad_stick(browser, across, down):
    browser.js("window.standInPad.axes[0] = %f; window.standInPad.axes[1] = %f" % (across, down))


def test_gamepad(browser, url, sim, root, folder, report):
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    # The pad is connected after the page opened.
    browser.js(PAD_STAND_IN)
    pad_button(browser, PAD_START, 0.2)
    wait_state(browser, STATE_PLAYING, "play after the pad's Start")
    start_x = browser.js("return window.eggrunPage.run.runnerX")
    pad_stick(browser, 0.9, 0)
    time.sleep(0.5)
    moved_x = browser.js("return window.eggrunPage.run.runnerX")
    check(moved_x > start_x, "the stick right: the runner stayed at x=%d" % moved_x)
    pad_stick(browser, 0.9, 0.9)
    time.sleep(0.1)
    # 0.2 of the way is inside the dead zone (8000 of 32767): the middle.
    pad_stick(browser, 0.2, -0.2)
    wait_passes(browser, 12, "the game to take the stick in its dead zone")
    resting_x = browser.js("return window.eggrunPage.run.runnerX")
    wait_passes(browser, 12, "the game to run with the stick in its dead zone")
    check(browser.js("return window.eggrunPage.run.runnerX") == resting_x, "the stick inside its dead zone moves the runner")
    pad_button(browser, PAD_LEFT, 0.5)
    time.sleep(0.1)
    check(browser.js("return window.eggrunPage.run.runnerX") < resting_x, "the d-pad left: the runner did not go left")
    start_y = browser.js("return window.eggrunPage.run.runnerY")
    browser.js("window.padJumpY = []; window.padJumpWatch = setInterval(() => window.padJumpY.push(window.eggrunPage.run.runnerY), 20)")
    pad_button(browser, PAD_A, 0.1)
    time.sleep(0.5)
    heights = browser.js("clearInterval(window.padJumpWatch); return window.padJumpY")
    check(min(heights) < start_y, "the pad's A: the runner did not jump (y stayed at %d)" % start_y)

    # Start in play pauses the game, and goes on again.
    pad_button(browser, PAD_START, 0.1)
    browser.wait("the pad's Start to pause the game", "return window.eggrunOptions.paused")
    held = browser.js("return window.eggrunPage.run.passes")
    time.sleep(0.3)
    check(browser.js("return window.eggrunPage.run.passes") == held, "paused by the pad's Start, the game ran on")
    pad_button(browser, PAD_START, 0.1)
    browser.wait("the pad's Start to let the game go on", "return !window.eggrunOptions.paused")
    wait_passes(browser, 4, "the game to go on")

    # Jump moved to RB in the controls panel: RB jumps as the handheld's A.
    jumps = browser.js("return pageMovies.current().split('\\n').filter((line) => line.endsWith('joydown %d')).length" % HANDHELD_A)
    try:
        browser.js("document.getElementById('controls-button').click();"
                   "document.querySelector('#controls-rows button[data-action=\"jump\"][data-device=\"pad\"]').click()")
        pad_button(browser, PAD_RB, 0.1)
        browser.wait("RB for jump", "return window.eggrunControls.map.pad.jump.join() === '%d'" % PAD_RB)
        browser.js("document.getElementById('controls-done').click()")
        pad_button(browser, PAD_START, 0.1)
        browser.wait("the pad's Start to let the game go on", "return !window.eggrunOptions.paused")
        pad_button(browser, PAD_A, 0.1)
        pad_button(browser, PAD_RB, 0.1)
        wait_passes(browser, 4, "the game to take RB")
        now = browser.js("return pageMovies.current().split('\\n').filter((line) => line.endsWith('joydown %d')).length" % HANDHELD_A)
        check(now == jumps + 1, "after A (no longer jump) and RB (jump) the recording holds %d jumps more, not 1" % (now - jumps))
    finally:
        browser.js("window.eggrunControls.restoreDefaults()")

    text = open(download(browser, "save", folder)).read()
    lines = [line.split(None, 1)[1] for line in text.splitlines() if line[:1].isdigit()]
    for wanted in ("joydown %d" % HANDHELD_START, "joydown %d" % HANDHELD_RIGHT, "joydown %d" % HANDHELD_LEFT,
                   "joydown %d" % HANDHELD_A):
        check(wanted in lines, "the recording lacks %r:\n%s" % (wanted, text))
    at = lines.index("joydown %d" % HANDHELD_DOWN_RIGHT)
    check(lines[at - 1] == "joyup %d" % HANDHELD_RIGHT, "the stick's old direction is not let go before the new one:\n%s" % text)
    ends_in_sim(sim, root, folder, text, "the game played with a pad")
    pad_button(browser, PAD_BACK, 0.2)
    wait_state(browser, STATE_TITLE, "the title after the pad's Back")
    report.append("a stand-in pad connected after the page opened started, steered (stick, d-pad, dead zone), jumped, paused and went on with Start, "
                  "jumped with RB once remapped, and quit; recorded as the handheld's buttons")


