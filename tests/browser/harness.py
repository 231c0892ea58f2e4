"""What every area of the browser stage shares: the site served on 127.0.0.1, headless Chromium
(Selenium and chromedriver) and headless Firefox (WebDriver BiDi) started and driven, the page's
screen and state read back, eggrun-sim run for the expected frames, and the names of the page's
files, kept here alone."""
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib

from selenium.webdriver.common.keys import Keys

# The helpers every Python test shares live in tests/lib.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from browsers import Browser, Firefox  # noqa: E402  (re-exported for the areas' modules)
from checks import Failure, check  # noqa: E402
from movies import END_FIELDS, END_LINE, game_version, header_lines, movie_end  # noqa: E402

# The files of the built page the checks name; a check names them through these alone.
GAME_PAGE = "index.html"
GAME_MODULE = "eggrun.wasm"
GAME_SCRIPT = "eggrun.js"
PAGE_STYLE = "page.css"
MANIFEST = "manifest.webmanifest"
SERVICE_WORKER = "worker.js"
EDITOR_PAGE = "editor.html"
PROVER_WORKER = "prover.js"
PROVER_MODULE = "eggrun-layouts.wasm"
# The level editor and the prover, loaded only by the editor and by a page opening a pack.
EDITOR_FILES = [EDITOR_PAGE, "editor.css", "layout-calls.js", "work.js", "tools.js", "grid.js", "marks.js", "proof.js",
                "editor.js", PROVER_WORKER, "eggrun-layouts.js", PROVER_MODULE, "eggrun-layouts.data"]
# Where the build writes the service worker from, in the source tree.
WORKER_TEMPLATE = os.path.join("web", "worker.js.in")
WORKER_SCRIPT = os.path.join("web", "worker.cmake")


class Options:
    """What the command line gave, for the checks that need more than the page: set once by run."""
    site = None
    sim = None
    levels_tool = None
    desktop_movie = None
    screenshots = None


STATE_TITLE = 1
STATE_PLAYING = 3
STATE_LEVEL_DONE = 5
# A movie served only by the stage's server, to show a parse error on the page.
BAD_MOVIE = b"0 keydown tab\n5 keydown sideways\n"
BAD_MOVIE_NAME = "browser-test-bad.movie"


def read_bmp(path):
    """An 8-bit BMP as (width, height, palette of (r, g, b), indices row 0 first)."""
    data = open(path, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    header_size, width, height, _, bits = struct.unpack_from("<IiiHH", data, 14)
    colours_used, = struct.unpack_from("<I", data, 46)
    check(bits == 8, "%s: %d bits per pixel, not 8" % (path, bits))
    palette_start = 14 + header_size
    count = colours_used or 256
    palette = [(data[palette_start + 4 * i + 2], data[palette_start + 4 * i + 1], data[palette_start + 4 * i])
               for i in range(count)]
    stride = (width + 3) & ~3
    rows = abs(height)
    indices = []
    for row in range(rows):
        stored = rows - 1 - row if height > 0 else row
        start = offset + stored * stride
        indices.extend(data[start:start + width])
    return width, height if height > 0 else -height, palette, indices


def read_png_rgb(path):
    """An 8-bit RGB PNG without interlace as (width, height, rows of (r, g, b))."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "%s is no PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour == 2 and interlace == 0, "%s: not 8-bit RGB without interlace" % path)
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 3] if x >= 3 else 0
            up = previous[x]
            corner = previous[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
                line[x] = (line[x] + nearest[2]) & 255
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, 3)])
        previous = line
    return width, height, rows


class Server:
    """Serves a site folder on 127.0.0.1, plus the bad movie, in a thread of its own. While cut,
    every request is answered with nothing, as a network that is gone."""

    def __init__(self, site):
        handler = functools.partial(QuietHandler, directory=site)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.cut = False
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def cut(self, cut):
        self.httpd.cut = cut

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{
        ".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"})

    def do_GET(self):
        if self.server.cut:
            self.close_connection = True
            return
        if self.path == "/movies/" + BAD_MOVIE_NAME:
            self.send_response(200)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(BAD_MOVIE)))
            self.end_headers()
            self.wfile.write(BAD_MOVIE)
            return
        super().do_GET()

    def end_headers(self):
        # Every file is asked for again, never taken fresh from the browser's own cache: with
        # the network gone, only the service worker's copy can answer.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


def compare_screen(browser, bmp_path, what):
    width, height, palette, indices = read_bmp(bmp_path)
    page_indices = browser.js("return Array.from(window.eggrunScreen.indices || [])")
    check(len(page_indices) == width * height, "%s: the page holds %d pixels, not %d" % (what, len(page_indices), width * height))
    wrong = [i for i in range(len(indices)) if indices[i] != page_indices[i]]
    check(not wrong, "%s: %d of %d palette indices differ, first at x=%d y=%d" % (
        what, len(wrong), len(indices), wrong[0] % width if wrong else 0, wrong[0] // width if wrong else 0))
    canvas = browser.canvas_pixels()
    expected = [palette[index] for index in indices]
    wrong = [i for i in range(len(expected)) if expected[i] != canvas[i]]
    check(not wrong, "%s: %d of %d canvas pixels differ, first at x=%d y=%d: %s instead of %s" % (
        what, len(wrong), len(expected), wrong[0] % width if wrong else 0, wrong[0] // width if wrong else 0,
        canvas[wrong[0]] if wrong else None, expected[wrong[0]] if wrong else None))


def run_sim(sim, root, movie, start_level, passes, shots, folder, levels=None):
    """Runs eggrun-sim (on the level pack levels, when given) and returns its dump lines; shots is
    a list of passes to save, as shot-PASS.bmp in folder; start_level None leaves the level to the
    movie (a practice run's) or the runner."""
    command = [sim, "--assets", root, "--passes", str(passes), "--dump", "-"]
    if start_level is not None:
        command += ["--start-level", str(start_level)]
    if levels:
        command += ["--levels", levels]
    if movie:
        command += ["--events", movie]
    for shot in shots:
        command += ["--shot", "%d:%s" % (shot, os.path.join(folder, "shot-%d.bmp" % shot))]
    result = subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True)
    return [json.loads(line) for line in result.stdout.splitlines()]


def check_recording(text, root, what):
    """A movie as eggrun --record writes it: the header naming the version, then events."""
    lines = text.splitlines()
    header = header_lines(root)
    check(lines[:2] == header, "%s: the header is %r" % (what, lines[:2]))
    check(lines[-1].startswith("# end passes "), "%s does not close with its end line: %r" % (what, lines[-1]))


def ends_in_sim(sim, root, folder, text, what):
    """Replays a recorded movie in eggrun-sim to the pass its end line names, which must end in
    the state, level, lives, score and playFrameCounter it names. Returns the end and the last
    state line."""
    path = os.path.join(folder, "ends-in-sim.movie")
    with open(path, "w") as movie:
        movie.write(text)
    end = movie_end(text, what)
    dump = run_sim(sim, root, path, None, end["passes"], [], folder)
    last = dump[-1]
    check(last["pass"] == end["passes"] - 1, "%s: eggrun-sim ended at pass %d, not %d" % (what, last["pass"], end["passes"] - 1))
    for name in END_FIELDS[1:]:
        check(last[name] == end[name], "%s: eggrun-sim ends with %s %d, the movie's end line says %d" % (
            what, name, last[name], end[name]))
    return end, last


def download(browser, button, folder):
    """Clicks a button of the page that saves a file, and returns the saved file's path."""
    target = os.path.join(folder, "downloads")
    shutil.rmtree(target, ignore_errors=True)
    os.makedirs(target)
    browser.cdp("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": target})
    browser.driver.find_element("id", button).click()
    end = time.time() + 15
    while time.time() < end:
        names = [name for name in os.listdir(target) if not name.endswith(".crdownload")]
        if names:
            time.sleep(0.2)
            return os.path.join(target, names[0])
        time.sleep(0.1)
    raise Failure("the button %s saved no file" % button)


def choose_file(browser, path, picker="#open-file"):
    """Picks a file in the page's file picker, as the player does in its dialog."""
    document = browser.cdp("DOM.getDocument", {})
    node = browser.cdp("DOM.querySelector", {"nodeId": document["root"]["nodeId"], "selector": picker})
    # The browser reads the file by its full path only.
    browser.cdp("DOM.setFileInputFiles", {"files": [os.path.abspath(path)], "nodeId": node["nodeId"]})



def wait_state(browser, state, what):
    browser.wait(what, "return window.eggrunPage.run.state === %d" % state)


def wait_state_within(browser, state, what, seconds):
    browser.wait(what, "return window.eggrunPage.run.state === %d" % state, timeout=seconds)


def hold(browser, key, seconds):
    browser.hold(key, seconds)


def start_playing(browser, url):
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play after TAB")


def touch(browser, button_class, kind):
    rect = browser.js("const r = document.querySelector('.pad .' + arguments[0]).getBoundingClientRect();"
                      "return [r.left + r.width / 2, r.top + r.height / 2];", button_class)
    points = [{"x": rect[0], "y": rect[1]}] if kind != "touchEnd" else []
    browser.cdp("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def tap(browser, button_class, seconds):
    touch(browser, button_class, "touchStart")
    time.sleep(seconds)
    touch(browser, button_class, "touchEnd")



def wait_passes(browser, count, what):
    """Waits until the game has run count more passes. Before a check that nothing happened, the
    game's own clock, not a sleep: a busy machine slows both alike."""
    start = browser.js("return window.eggrunPage.run.passes")
    browser.wait(what, "return window.eggrunPage.run.passes >= %d" % (start + count))


def wait_page_time(browser, tenths, what):
    """Waits until the page's own timer has fired tenths times at a tenth of a second each: time
    the page was given to run, however busy the machine, before a check that it did nothing."""
    start = browser.js("""
        if (window.pageTenths === undefined) { window.pageTenths = 0; setInterval(() => { window.pageTenths += 1; }, 100); }
        return window.pageTenths;""")
    browser.wait(what, "return window.pageTenths >= %d" % (start + tenths))


def wait_replay_done(browser, what, timeout=60):
    done = browser.wait(what, "return window.eggrunPage && (window.eggrunPage.run.replay || window.eggrunPage.run.error)",
                        timeout=timeout)
    check(isinstance(done, dict), "%s: %s" % (what, done))
    return done



def wait_pack(browser, what, timeout=60):
    """Waits until the page has played or refused its level pack, and returns which."""
    return browser.wait(what, "const run = window.eggrunPage.run; return run.pack ? {pack: run.pack} : run.packRefused ? {refused: run.packRefused} : null",
                        timeout=timeout)
