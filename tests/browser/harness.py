"""What every area of the browser stage shares: the site served on 127.0.0.1, headless Chromium
(Selenium and chromedriver) and headless Firefox (WebDriver BiDi) started and driven, the page's
screen and state read back, eggrun-sim run for the expected frames, and the names of the page's
files, kept here alone."""
import functools
import http.server
import json
import os
import re
import shutil
import struct
import subprocess
import threading
import time
import zlib

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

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

END_LINE = re.compile(r"^# end passes (\d+) state (\d+) level (\d+) lives (\d+) score (\d+) playFrameCounter (\d+)$", re.M)
END_FIELDS = ("passes", "state", "level", "lives", "score", "playFrameCounter")

class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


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


class Browser:
    """Headless Chromium through Selenium and chromedriver."""
    name = "Chromium"

    def __init__(self, profile):
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--disable-default-apps", "--autoplay-policy=no-user-gesture-required",
                     "--window-size=1024,700", "--user-data-dir=" + profile):
            options.add_argument(flag)
        # The page's console, to say more when a check fails.
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.driver.set_script_timeout(30)
        self.version = self.driver.capabilities.get("browserVersion", "")

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def js_async(self, script, *args):
        """Runs script, which ends by calling its last argument with the result."""
        return self.driver.execute_async_script(script, *args)

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def wait(self, what, script, timeout=30):
        end = time.time() + timeout
        while time.time() < end:
            try:
                value = self.js(script)
            except WebDriverException:
                value = None  # the page is being replaced
            if value:
                return value
            time.sleep(0.05)
        raise Failure("timed out waiting for %s; page run: %s; message: %s" % (
            what, json.dumps(self.js("return window.eggrunPage && window.eggrunPage.run")),
            self.js("const m = document.getElementById('message'); return m && !m.hidden ? m.textContent : null")))

    def console(self):
        """The page's console lines since the last call."""
        return ["%s %s" % (entry["level"], entry["message"]) for entry in self.driver.get_log("browser")]

    def open(self, url):
        self.driver.get(url)
        self.wait("the page", "return !!window.eggrunPage")

    def hold(self, key, seconds):
        ActionChains(self.driver).key_down(key).perform()
        time.sleep(seconds)
        ActionChains(self.driver).key_up(key).perform()

    def canvas_pixels(self):
        """The canvas at its own size as (r, g, b) tuples, row 0 first."""
        flat = self.js("""
            const canvas = document.getElementById('screen');
            const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
            return Array.from(data);""")
        return [tuple(flat[i:i + 3]) for i in range(0, len(flat), 4)]

    def close(self):
        self.driver.quit()


# Firefox's own preferences for a test run: sound without a gesture, and none of its services
# that would reach the network.
FIREFOX_PREFS = {
    "media.autoplay.default": 0,
    "media.autoplay.blocking_policy": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "app.update.disabledForTesting": True,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.safebrowsing.update.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "extensions.update.enabled": False,
    "browser.region.update.enabled": False,
    "services.settings.server": "http://127.0.0.1:9/",
}


class Firefox:
    """Headless Firefox ESR driven through WebDriver BiDi, which it speaks itself: started with
    --remote-debugging-port, one session over a WebSocket."""
    name = "Firefox"

    def __init__(self, profile):
        import websocket
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for name, value in FIREFOX_PREFS.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self.version = subprocess.run(["firefox-esr", "--version"], stdout=subprocess.PIPE, text=True).stdout.strip()
        self.process = subprocess.Popen(["firefox-esr", "--headless", "--remote-debugging-port=0", "--no-remote",
                                         "--profile", profile, "--window-size=1024,700", "about:blank"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        try:
            address = None
            end = time.time() + 60
            while address is None and time.time() < end:
                line = self.process.stderr.readline()
                if not line:
                    break
                found = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if found:
                    address = found.group(1)
            if address is None:
                raise Failure("Firefox did not start its WebDriver BiDi listener")
            # Firefox's stderr is read to its end so that it never blocks on a full pipe.
            threading.Thread(target=self.process.stderr.read, daemon=True).start()
            self.socket = websocket.create_connection(address + "/session", suppress_origin=True, timeout=60)
            self.next_id = 0
            self.send("session.new", {"capabilities": {}})
            self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]
        except BaseException:
            # A Firefox that never became a session is not left running.
            self.process.kill()
            self.process.wait()
            raise

    def send(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != self.next_id:
                continue  # an event
            if message.get("type") == "error" or "error" in message and message.get("type") != "success":
                raise Failure("Firefox: %s: %s: %s" % (method, message.get("error"), message.get("message")))
            return message["result"]

    def js(self, script, *args):
        """As Selenium's execute_script: script is a function body that reads arguments."""
        body = ("function() { const result = (function() { %s }).apply(this, arguments); "
                "return JSON.stringify(result === undefined ? null : result); }") % script
        result = self.send("script.callFunction", {
            "functionDeclaration": body, "awaitPromise": False, "target": {"context": self.context},
            "arguments": [{"type": "string", "value": arg} if isinstance(arg, str) else {"type": "number", "value": arg}
                          for arg in args]})
        if result.get("type") == "exception":
            raise Failure("Firefox: the page's script failed: %s" % result["exceptionDetails"].get("text"))
        return json.loads(result["result"]["value"])

    wait = Browser.wait
    canvas_pixels = Browser.canvas_pixels

    def open(self, url):
        self.send("browsingContext.navigate", {"context": self.context, "url": url, "wait": "complete"})
        self.wait("the page", "return !!window.eggrunPage")

    def hold(self, key, seconds):
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "key", "id": "keyboard", "actions": [
                {"type": "keyDown", "value": key}, {"type": "pause", "duration": int(seconds * 1000)},
                {"type": "keyUp", "value": key}]}]})

    def close(self):
        try:
            self.send("session.end", {})
            self.socket.close()
        except Exception:
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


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


def game_version(root):
    text = open(os.path.join(root, "cmake", "version.cmake")).read()
    return re.search(r"set\(EGGRUN_VERSION\s+([^)\s]+)\)", text).group(1)


def movie_end(text, what):
    ends = END_LINE.findall(text)
    check(ends, "%s has no end line" % what)
    return dict(zip(END_FIELDS, (int(value) for value in ends[-1])))


def check_recording(text, root, what):
    """A movie as eggrun --record writes it: the header naming the version, then events."""
    lines = text.splitlines()
    header = ["# eggrun %s input movie: PASS TYPE CODE for each event the game took" % game_version(root),
              "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE"]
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
