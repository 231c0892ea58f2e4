"""The page as an installed program: its size, the manifest and its icons, installable; after one
visit it loads and plays with the network cut, and a new build's worker replaces the kept files."""
import json
import os
import re
import shutil
import subprocess
import time

from selenium.webdriver.common.keys import Keys

from harness import (EDITOR_FILES, Failure, GAME_PAGE, MANIFEST, Options, PAGE_STYLE, SERVICE_WORKER, STATE_PLAYING,
                     STATE_TITLE, Server, WORKER_SCRIPT, WORKER_TEMPLATE, check, hold, read_bmp, read_png_rgb,
                     wait_state)

SIZE_LIMIT = 1000000

def test_manifest(browser, url, sim, root, folder, report):
    site = Options.site
    manifest = json.load(open(os.path.join(site, MANIFEST)))
    check(manifest.get("display") == "standalone" and manifest.get("name") == "eggrun", "the manifest: %s" % manifest)
    theme = manifest.get("theme_color", "#ffffff").lstrip("#")
    check(len(theme) == 6 and sum(int(theme[i:i + 2], 16) for i in (0, 2, 4)) < 3 * 64, "the theme colour is not dark: %s" % theme)
    width, height, palette, indices = read_bmp(os.path.join(root, "graphics", "icon.bmp"))
    sizes = []
    for icon in manifest["icons"]:
        size = int(icon["sizes"].split("x")[0])
        sizes.append(size)
        png_width, png_height, rows = read_png_rgb(os.path.join(site, icon["src"]))
        check(png_width == size and png_height == size and size % width == 0, "%s is %dx%d" % (icon["src"], png_width, png_height))
        factor = size // width
        wrong = [(x, y) for y in range(size) for x in range(size)
                 if rows[y][x] != palette[indices[(y // factor) * width + x // factor]]]
        check(not wrong, "%s is not the icon enlarged %d times (first difference at %s)" % (icon["src"], factor, wrong[:1]))
    check(sorted(sizes) == [192, 512], "the manifest's icons are %s" % sizes)
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    browser.js_async("navigator.serviceWorker.ready.then(() => arguments[arguments.length - 1](true))")
    errors = browser.cdp("Page.getInstallabilityErrors", {}).get("installabilityErrors", [])
    check(not errors, "Chromium would not install the page: %s" % errors)



def kept_files(site):
    names = re.search(r"const FILES = \[(.*)\];", open(os.path.join(site, SERVICE_WORKER)).read()).group(1)
    return [name.strip().strip("'") for name in names.split(",")]


def build_name(site):
    return re.search(r"const CACHE = '([^']+)';", open(os.path.join(site, SERVICE_WORKER)).read()).group(1)


WORKER_STATE = """
    const done = arguments[arguments.length - 1];
    (async () => {
      const state = {caches: {}, controller: !!navigator.serviceWorker.controller};
      for (const name of await caches.keys()) state.caches[name] = (await (await caches.open(name)).keys()).length;
      const registration = await navigator.serviceWorker.getRegistration();
      for (const which of ['installing', 'waiting', 'active']) {
        state[which] = registration && registration[which] ? registration[which].state : null;
      }
      done(state);
    })().catch((error) => done(String(error)));"""


def wait_kept(browser, name, count):
    """Waits until the page's worker controls it and the cache name holds count files, and the
    only eggrun cache is that one."""
    try:
        wait_for_kept(browser, name, count)
    except Failure as failure:
        raise Failure("%s; the worker: %s" % (failure, json.dumps(browser.js_async(WORKER_STATE))))


def wait_for_kept(browser, name, count):
    return browser.wait("the worker to keep %s" % name, """
        if (!window.keptCheck) {
          window.keptCheck = 'waiting';
          navigator.serviceWorker.ready.then(async () => {
            for (;;) {
              const names = (await caches.keys()).filter((n) => n.startsWith('eggrun-'));
              const kept = names.includes(arguments[0]) ? (await (await caches.open(arguments[0])).keys()).length : 0;
              if (names.length === 1 && kept === arguments[1] && navigator.serviceWorker.controller) break;
              await new Promise((resolve) => setTimeout(resolve, 100));
            }
            window.keptCheck = 'kept';
          });
        }
        return window.keptCheck === 'kept';""".replace("arguments[0]", json.dumps(name)).replace("arguments[1]", str(count)))


def go_offline(browser, server, offline):
    server.cut(offline)
    browser.cdp("Network.enable", {})
    browser.cdp("Network.emulateNetworkConditions", {"offline": offline, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})


def test_offline(browser, url, sim, root, folder, report):
    # A copy of the site of its own, at an address of its own, to build it again below.
    site = os.path.join(folder, "offline-site")
    shutil.copytree(Options.site, site)
    server = Server(site)
    try:
        files = kept_files(site)
        first = build_name(site)
        browser.open(server.url + GAME_PAGE)
        wait_state(browser, STATE_TITLE, "the title")
        wait_kept(browser, first, len(files))

        go_offline(browser, server, True)
        browser.driver.get(server.url + GAME_PAGE)
        browser.wait("the page offline", "return !!window.eggrunPage")
        browser.wait("the first title frame offline", "return window.eggrunScreen.frames > 0 && window.eggrunPage.run.state === 1")
        first_frame_ms = browser.js("return window.eggrunScreen.firstFrameMs")
        hold(browser, Keys.TAB, 0.2)
        wait_state(browser, STATE_PLAYING, "play offline")
        start_x = browser.js("return window.eggrunPage.run.runnerX")
        hold(browser, Keys.ARROW_RIGHT, 0.5)
        time.sleep(0.1)
        check(browser.js("return window.eggrunPage.run.runnerX") > start_x, "offline, the runner does not move")
        # A file the worker does not keep (the replays' movies) cannot be had: the network is gone.
        reached = browser.js_async("fetch('movies/solve-level-0.movie').then(() => arguments[0](true), () => arguments[0](false))")
        check(not reached, "offline, the page still reached the server")
        report.append("offline (the DevTools protocol's network emulation, the server answering nothing): reload to the first title frame %.0f ms; a game started and the runner moved" % first_frame_ms)

        # A new build on the server: the next visit keeps its files in place of the old.
        with open(os.path.join(site, PAGE_STYLE), "a") as css:
            css.write("/* the second build */\n")
        subprocess.run(["cmake", "-D", "SITE=" + site, "-D", "TEMPLATE=" + os.path.join(root, WORKER_TEMPLATE),
                        "-P", os.path.join(root, WORKER_SCRIPT)], check=True)
        second = build_name(site)
        check(second != first, "a changed page kept the worker's cache name %s" % first)
        go_offline(browser, server, False)
        browser.open(server.url + GAME_PAGE)
        wait_kept(browser, second, len(files))
        go_offline(browser, server, True)
        browser.open(server.url + GAME_PAGE)
        wait_state(browser, STATE_TITLE, "the title offline after the new build")
        css = browser.js_async("fetch('%s').then((r) => r.text()).then(arguments[0], (e) => arguments[0]('failed: ' + e))" % PAGE_STYLE)
        check("the second build" in css, "offline after a new build, the page has the old files")
        report.append("a new build (cache %s in place of %s) replaced the kept files on the next visit" % (second, first))
    finally:
        go_offline(browser, server, False)
        browser.cdp("Network.disable", {})
        server.close()



def site_size(site, report):
    names = kept_files(site) + [SERVICE_WORKER]
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in names}
    total = sum(sizes.values())
    report.append("page size: %d bytes (%s)" % (total, ", ".join("%s %d" % item for item in sizes.items())))
    check(total <= SIZE_LIMIT, "the page is %d bytes, over %d" % (total, SIZE_LIMIT))
    sizes = {name: os.path.getsize(os.path.join(site, name)) for name in EDITOR_FILES}
    report.append("the editor and the prover, apart: %d bytes (%s)" % (sum(sizes.values()), ", ".join("%s %d" % item for item in sizes.items())))
