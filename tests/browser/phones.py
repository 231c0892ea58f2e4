"""Phones and a tablet in Chromium's mobile emulation: a whole factor that fits, touch buttons
for thumbs clear of the screen, full screen (screenshots with --screenshots DIR)."""
import base64
import os
import time

from controls import dpad_touch
from harness import GAME_PAGE, Options, STATE_PLAYING, STATE_TITLE, check, tap, wait_state

# Phones and a tablet in Chromium's mobile emulation: name, CSS width and height, device
# pixels per CSS pixel, the screenshot's file.
DEVICES = [
    ("phone held upright", 390, 844, 3, "page-phone-upright.png"),
    ("phone held sideways", 844, 390, 3, "page-phone-sideways.png"),
    ("tablet", 820, 1180, 2, "page-tablet.png"),
]
THUMB_PX = 44

def rects_overlap(a, b):
    return a["left"] < b["right"] and b["left"] < a["right"] and a["top"] < b["bottom"] and b["top"] < a["bottom"]


MEASURE = """
    const rect = (element) => { const r = element.getBoundingClientRect();
      return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height}; };
    const buttons = Array.from(document.querySelectorAll('#dpad, .pad button, #menu button'))
      .filter((b) => b.offsetParent !== null).map((b) => Object.assign(rect(b), {name: b.id === 'dpad' ? 'd-pad' : b.getAttribute('aria-label') || b.textContent}));
    return {ratio: window.devicePixelRatio, width: window.innerWidth, height: window.innerHeight,
      canvas: rect(document.getElementById('screen')), room: rect(document.getElementById('screen-box')),
      factor: window.eggrunScreen.factor, buttons, fullscreen: !!document.fullscreenElement};"""


def check_fit(measured, what):
    ratio, canvas, room = measured["ratio"], measured["canvas"], measured["room"]
    factor = measured["factor"]
    check(abs(canvas["width"] * ratio - 320 * factor) < 0.6 and abs(canvas["height"] * ratio - 240 * factor) < 0.6,
          "%s: the canvas is %.1f x %.1f device pixels, not %d times 320 x 240" % (what, canvas["width"] * ratio, canvas["height"] * ratio, factor))
    check(320 * (factor + 1) > room["width"] * ratio + 0.5 or 240 * (factor + 1) > room["height"] * ratio + 0.5,
          "%s: factor %d, though %d fits its room of %.0f x %.0f" % (what, factor, factor + 1, room["width"], room["height"]))
    check(canvas["left"] >= -0.5 and canvas["top"] >= -0.5 and canvas["right"] <= measured["width"] + 0.5 and
          canvas["bottom"] <= measured["height"] + 0.5, "%s: the canvas leaves the screen: %s" % (what, canvas))
    for button in measured["buttons"]:
        check(not rects_overlap(button, canvas), "%s: the button %s covers the canvas" % (what, button["name"]))


def test_phones(browser, url, sim, root, folder, report):
    try:
        for name, width, height, ratio, picture in DEVICES:
            browser.cdp("Emulation.setDeviceMetricsOverride", {"width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True})
            browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            browser.open(url + GAME_PAGE)
            wait_state(browser, STATE_TITLE, "the title on a %s" % name)
            tap(browser, "start", 0.2)
            wait_state(browser, STATE_PLAYING, "play on a %s" % name)
            time.sleep(0.6)
            dpad_touch(browser, "touchStart", (1, 0))
            time.sleep(0.8)
            dpad_touch(browser, "touchEnd")
            time.sleep(0.3)
            measured = browser.js(MEASURE)
            check(measured["width"] == width and measured["height"] == height, "%s: the page is %dx%d" % (name, measured["width"], measured["height"]))
            check_fit(measured, name)
            pads = [button for button in measured["buttons"] if button["name"] in ("d-pad", "Jump", "Start", "Quit")]
            check(len(pads) == 4, "%s: the touch buttons shown are %s" % (name, [b["name"] for b in measured["buttons"]]))
            small = ["%s %.0fx%.0f" % (b["name"], b["width"], b["height"]) for b in measured["buttons"]
                     if b["width"] < THUMB_PX or b["height"] < THUMB_PX]
            check(not small, "%s: buttons smaller than %d CSS pixels: %s" % (name, THUMB_PX, small))
            if Options.screenshots:
                shot = browser.cdp("Page.captureScreenshot", {"format": "png"})
                with open(os.path.join(Options.screenshots, picture), "wb") as file:
                    file.write(base64.b64decode(shot["data"]))
            browser.driver.find_element("id", "fullscreen").click()
            browser.wait("full screen on a %s" % name, "return !!document.fullscreenElement")
            time.sleep(0.2)
            check_fit(browser.js(MEASURE), name + " in full screen")
            browser.js("document.exitFullscreen()")
            browser.wait("the end of full screen", "return !document.fullscreenElement")
            report.append("%s, %d x %d at %d device pixels per CSS pixel: the screen %d times (%.0f x %.0f CSS px), %d buttons of at least %d px clear of it%s" % (
                name, width, height, ratio, measured["factor"], measured["canvas"]["width"], measured["canvas"]["height"],
                len(measured["buttons"]), THUMB_PX, "; screenshot " + picture if Options.screenshots else ""))
    finally:
        browser.cdp("Emulation.clearDeviceMetricsOverride", {})
        browser.cdp("Emulation.setTouchEmulationEnabled", {"enabled": False})


