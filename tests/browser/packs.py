"""Level packs in the page: one from levels/ proven in the worker, named and played, its movie
replayed as eggrun-sim replays it; refused by name, unsound, elsewhere or with no prover."""
import json
import os
import re
import shutil
import time

from selenium.webdriver.common.keys import Keys

from harness import (GAME_PAGE, Options, PROVER_MODULE, STATE_PLAYING, STATE_TITLE, Server, check, choose_file,
                     compare_screen, hold, run_sim, wait_pack, wait_replay_done, wait_state)


def pack_runners(text):
    """The runner's start of each layout of a pack's text, as (x, y)."""
    return [tuple(int(v) for v in line.split()[1:3]) for line in text.splitlines() if line.startswith("runner ")]


def test_level_packs(browser, url, sim, root, folder, report):
    orchard = open(os.path.join(root, "levels", "orchard.pack")).read()
    # The orchard's first runner starts where the built-in layout 0's does: the replay below
    # tells the layouts apart by the picture.
    start = pack_runners(orchard)[0]

    # From the page's levels/ folder: proven, named in the heading and the title, played.
    began = time.time()
    browser.open(url + GAME_PAGE + "?levels=orchard.pack")
    played = wait_pack(browser, "the orchard pack proven")
    check("pack" in played, "orchard.pack was refused: %s" % json.dumps(played))
    report.append("%s: orchard.pack (3 layouts) read, checked and proven in the page's worker in %.0f ms (%.1f s from loading the page)" % (
        browser.name, played["pack"]["ms"], time.time() - began))
    check(browser.js("return document.getElementById('heading').textContent") == "eggrun: Orchard Walls", "the heading does not name the pack")
    check(browser.js("return document.title") == "eggrun: Orchard Walls", "the document's title does not name the pack")
    wait_state(browser, STATE_TITLE, "the title with the pack")
    hold(browser, Keys.TAB, 0.2)
    wait_state(browser, STATE_PLAYING, "play on the pack")
    at = (browser.js("return window.eggrunPage.run.runnerX"), browser.js("return window.eggrunPage.run.runnerY"))
    check(at == start, "the runner starts at %s, not at the orchard's first start %s" % (at, start))
    recorded = browser.js("return window.Module.UTF8ToString(window.Module._pageRecordedMovie())")
    check(("# pack %s Orchard Walls" % played["pack"]["digest"]) in recorded, "the recording does not name the pack:\n" + recorded[:300])

    # A movie of the pack replays with it, state for state and pixel for pixel as eggrun-sim
    # plays it with the pack; without the pack it is refused.
    movie = os.path.join(root, "tests", "movies", "orchard-level-0.movie")
    stop = max(int(line.split()[0]) for line in open(movie) if re.match(r"^\d+ ", line)) + 40
    dump = run_sim(sim, root, movie, 0, stop + 1, [stop], folder, levels=os.path.join(root, "levels", "orchard.pack"))
    browser.open(url + GAME_PAGE + "?levels=orchard.pack&movie=orchard-level-0.movie&fast=1&stop=%d" % stop)
    done = wait_replay_done(browser, "the orchard movie with its pack", timeout=90)
    check(done["passes"] == stop + 1 and json.loads(done["stateLine"]) == dump[stop], "the orchard replay ends unlike eggrun-sim's")
    compare_screen(browser, os.path.join(folder, "shot-%d.bmp" % stop), "the orchard replay's last pass")
    browser.open(url + GAME_PAGE + "?movie=orchard-level-0.movie&fast=1")
    error = browser.wait("the orchard movie refused", "return window.eggrunPage.run.error")
    check("recorded with the level pack Orchard Walls" in error, "the orchard movie without its pack: %r" % error)

    # Opened on the built-in game through the picker, the pack's movie is refused on the page.
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the built-in title")
    choose_file(browser, movie)
    refused = browser.wait("the movie of another pack refused", "return window.eggrunPage.run.openError")
    check("recorded with the level pack Orchard Walls" in refused and "open that level pack first" in refused,
          "the picker's refusal says %r" % refused)
    check(browser.js("return document.getElementById('message').textContent") == refused, "the refusal is not on the page")

    # An unsound pack through the picker: every breach on the page, the built-in game goes on.
    unsound = os.path.join(folder, "unsound.pack")
    lines = orchard.splitlines(True)
    first_egg_row = next(i for i, line in enumerate(lines) if re.match(r"^[0-4]{20}$", line.strip()) and "3" in line)
    lines[first_egg_row] = lines[first_egg_row].replace("3", "0", 1)
    open(unsound, "w").write("".join(lines))
    choose_file(browser, unsound, "#open-pack-file")
    refused = wait_pack(browser, "the unsound pack refused")
    check("refused" in refused, "the unsound pack was played")
    breaches = refused["refused"]["breaches"]
    check("unsound.pack: layout 1: 11 eggs: the level needs exactly 12" in breaches, "the breaches shown: %s" % breaches)
    shown = browser.js("return Array.from(document.querySelectorAll('#pack-breaches li'), (item) => item.textContent)")
    check(shown == breaches and not browser.js("return document.getElementById('pack-report').hidden"), "the breaches are not on the page")
    check(browser.js("return window.eggrunPage.run.state") == STATE_TITLE and browser.js("return document.title") == "eggrun",
          "the built-in game did not stay")

    # Names that are no plain file name of levels/ are refused, and the built-in game plays.
    for name, expected in (("..%2Fcheck", "file name"), ("https:%2F%2Fexample.com%2Fx.pack", "file name"),
                           ("levels%2Forchard.pack", "file name"), ("no-such.pack", "could not be loaded")):
        browser.open(url + GAME_PAGE + "?levels=" + name)
        refused = wait_pack(browser, "the pack name %s refused" % name)
        check("refused" in refused and expected in refused["refused"]["fault"], "?levels=%s: %s" % (name, json.dumps(refused)))
        wait_state(browser, STATE_TITLE, "the built-in title after ?levels=%s" % name)

    # A prover whose module cannot be loaded says so, and the built-in game plays: nothing waits
    # on it for ever.
    broken = os.path.join(folder, "no-prover-site")
    shutil.copytree(Options.site, broken)
    os.remove(os.path.join(broken, PROVER_MODULE))
    server = Server(broken)
    try:
        browser.open(server.url + GAME_PAGE + "?levels=orchard.pack")
        refused = wait_pack(browser, "the pack refused by a prover that cannot load")
        check("refused" in refused and "the prover stopped" in (refused["refused"]["fault"] or ""),
              "with no prover module: %s" % json.dumps(refused))
        wait_state(browser, STATE_TITLE, "the built-in title with no prover module")
    finally:
        server.close()


