"""The page draws what the game draws: the title and a solved level's replay against eggrun-sim's
shots pixel for pixel and its dump state for state; a movie the page cannot replay says why."""
import json
import os
import time

from harness import (BAD_MOVIE_NAME, GAME_PAGE, STATE_LEVEL_DONE, STATE_PLAYING, check, compare_screen, run_sim)

def test_title(browser, url, sim, root, folder, report):
    started = time.time()
    browser.open(url + GAME_PAGE)
    browser.wait("the first title frame", "return window.eggrunScreen.frames > 0 && window.eggrunPage.run.state === 1")
    first_frame_ms = browser.js("return window.eggrunScreen.firstFrameMs")
    report.append("%s: time from loading the page to the first title frame: %.0f ms (navigation start to first paint; %.2f s as the test saw it)" % (
        browser.name, first_frame_ms, time.time() - started))
    run_sim(sim, root, None, 0, 1, [0], folder)
    compare_screen(browser, os.path.join(folder, "shot-0.bmp"), "title")


def test_replay(browser, url, sim, root, folder, report):
    movie = os.path.join(root, "tests", "movies", "solve-level-0.movie")
    dump = run_sim(sim, root, movie, 0, 100000, [], folder)
    score = 0
    pickup = None
    for line in dump:
        if line["state"] == STATE_PLAYING and line["score"] > score and pickup is None:
            pickup = line["pass"]
        score = line["score"]
    tally = next(line["pass"] for line in dump if line["state"] == STATE_LEVEL_DONE)
    passes = {"play": 60, "a pickup": pickup, "the tally": tally + 20}
    run_sim(sim, root, movie, 0, max(passes.values()) + 1, list(passes.values()), folder)
    for what, stop in passes.items():
        browser.open(url + GAME_PAGE + "?movie=solve-level-0.movie&start-level=0&fast=1&stop=%d" % stop)
        done = browser.wait("the replay to pass %d" % stop, "return window.eggrunPage.run.replay || window.eggrunPage.run.error")
        check(isinstance(done, dict), "replay to pass %d: %s" % (stop, done))
        check(done["passes"] == stop + 1, "replay ran %d passes, not %d" % (done["passes"], stop + 1))
        check(json.loads(done["stateLine"]) == dump[stop], "%s (pass %d): the state differs from eggrun-sim's" % (what, stop))
        compare_screen(browser, os.path.join(folder, "shot-%d.bmp" % stop), "%s (pass %d)" % (what, stop))
    report.append("%s: replay of solve-level-0.movie matched eggrun-sim at passes %s" % (browser.name, ", ".join(
        "%d (%s)" % (stop, what) for what, stop in passes.items())))


def test_movie_errors(browser, url, sim, root, folder, report):
    cases = [
        ("../check", "file name"),
        ("https:%2F%2Fexample.com%2Fx.movie", "file name"),
        ("movies%2Fsolve-level-0.movie", "file name"),
        ("no-such.movie", "could not be loaded"),
        (BAD_MOVIE_NAME, BAD_MOVIE_NAME + " does not play: line 2: bad key code: sideways"),
    ]
    for name, expected in cases:
        browser.open(url + GAME_PAGE + "?movie=" + name)
        error = browser.wait("the error for %s" % name, "return window.eggrunPage.run.error")
        check(expected in error, "movie %s: the page says %r, not %r" % (name, error, expected))
        shown = browser.js("return !document.getElementById('notice').hidden && document.getElementById('notice-text').textContent")
        check(shown == error, "movie %s: the error is not shown on the page" % name)
    browser.open(url + GAME_PAGE + "?movie=solve-level-0.movie&stop=ten")
    error = browser.wait("the error for a bad stop", "return window.eggrunPage.run.error")
    check("whole number" in error, "stop=ten: %r" % error)


