"""The browsers the page is tested in: headless Chromium through Selenium and chromedriver, and
headless Firefox ESR through WebDriver BiDi, which it speaks itself. Both offer the same calls
(js, wait, open, hold, canvas_pixels, close); wait fails with what the page's game was doing."""
import json
import os
import re
import subprocess
import threading
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service as ChromeDriverService
from selenium.webdriver.common.action_chains import ActionChains

from checks import Failure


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
        self.driver = webdriver.Chrome(service=ChromeDriverService("/usr/bin/chromedriver"), options=options)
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
