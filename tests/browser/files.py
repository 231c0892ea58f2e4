"""The page as the game's home: a game recorded and saved in the page, the last game offered on
the next visit, movies opened from a file or dropped (the desktop's recording among them), and
games sent as links."""
import base64
import json
import os
import re
import subprocess
import sys
import time
import zlib

from selenium.webdriver.common.keys import Keys

# The score service's recorded games are made the same way: one helper strings the solutions.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scores"))
from games import recording, solutions_strung  # noqa: E402

from harness import (BAD_MOVIE, GAME_PAGE, GAME_SCRIPT, Options, STATE_PLAYING, STATE_TITLE, check, check_recording,
                     choose_file, download, ends_in_sim, hold, movie_end, run_sim, start_playing,
                     wait_page_time, wait_replay_done, wait_state)

MOVIE_NAME = re.compile(r"^eggrun-\d{8}-\d{6}\.movie$")
# A game of five minutes at 40 passes a second.
FIVE_MINUTES_PASSES = 12000

def test_save_this_game(browser, url, sim, root, folder, report):
    start_playing(browser, url)
    hold(browser, Keys.ARROW_RIGHT, 0.6)
    hold(browser, Keys.SPACE, 0.1)
    time.sleep(0.4)
    hold(browser, Keys.ARROW_LEFT, 0.3)
    check(browser.js("return document.getElementById('save').textContent") == "Save this game", "no button 'Save this game'")
    saved = download(browser, "save", folder)
    check(MOVIE_NAME.match(os.path.basename(saved)), "the game was saved as %s" % os.path.basename(saved))
    text = open(saved).read()
    check_recording(text, root, "the saved game")
    check(re.search(r"^\d+ keydown 275$", text, re.M) and re.search(r"^\d+ keydown 32$", text, re.M),
          "the saved game lacks the right arrow or the jump:\n" + text)
    end, _ = ends_in_sim(sim, root, folder, text, "the game saved in the middle")
    check(end["state"] == STATE_PLAYING, "saved in play, the end line says state %d" % end["state"])
    report.append("a game recorded in the page and saved in play (%d events, %d passes) ends in eggrun-sim with its end line" % (
        len(re.findall(r"^\d+ ", text, re.M)), end["passes"]))

    # The page is closed in the middle of a game: the next visit offers it.
    hold(browser, Keys.ARROW_RIGHT, 0.4)
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title of the next visit")
    check(browser.js("return !document.getElementById('save-last').hidden"), "the next visit does not offer the last game")
    check(browser.js("return document.getElementById('save-last').textContent") == "Save the last game", "no button 'Save the last game'")
    last = open(download(browser, "save-last", folder)).read()
    check_recording(last, root, "the last game")
    first_events = [line for line in text.splitlines() if line[:1].isdigit()]
    last_events = [line for line in last.splitlines() if line[:1].isdigit()]
    check(last_events[:len(first_events)] == first_events and len(last_events) > len(first_events),
          "the last game is not the game played on, closed in the middle:\n" + last)
    end, _ = ends_in_sim(sim, root, folder, last, "the last game")
    report.append("the page closed in the middle of a game: the next visit saved it (%d passes), and it ends in eggrun-sim with its end line" % end["passes"])


def desktop_movie(root, folder):
    """The movie the desktop game recorded in a window under Xvfb (tests/desktop/record-under-x)."""
    if Options.desktop_movie and os.path.exists(Options.desktop_movie):
        return Options.desktop_movie
    path = os.path.join(folder, "recorded-under-x.movie")
    build = os.path.dirname(os.path.abspath(Options.sim))
    subprocess.run([os.path.join(root, "tests", "desktop", "record-under-x"), build, "--keep", path], check=True,
                   stdout=subprocess.DEVNULL)
    return path


def replay_through_picker(browser, path, passes):
    """Opens a movie through the file picker and waits until the fresh page replaying it has run
    the given passes."""
    browser.js("window.pageBeforeTheReplay = true")
    choose_file(browser, path)
    browser.wait("the replay of %s" % os.path.basename(path),
                 "return window.eggrunPage && !window.pageBeforeTheReplay && window.eggrunPage.run.passes > %d" % passes)


def test_open_movie(browser, url, sim, root, folder, report, movie_path):
    text = open(movie_path).read()
    end = movie_end(text, movie_path)
    dump = run_sim(sim, root, movie_path, 0, end["passes"], [], folder)
    browser.open(url + GAME_PAGE)
    wait_state(browser, STATE_TITLE, "the title")
    check(browser.js("return document.getElementById('open').textContent") == "Open a movie…", "no button 'Open a movie…'")
    replay_through_picker(browser, movie_path, 40)
    check(browser.js("return window.eggrunSound.state") == "running", "the replay plays without sound")
    done = wait_replay_done(browser, "the replay of the desktop's movie")
    check(done["passes"] == end["passes"], "the replay ran %d passes, the recording %d" % (done["passes"], end["passes"]))
    check(json.loads(done["stateLine"]) == dump[-1], "the desktop's movie ends in the page in another state than in eggrun-sim")
    check(browser.js("return window.eggrunSound.loudFrames") > 0, "the replay sounded nothing")
    check(browser.js("return !document.getElementById('again').hidden && document.getElementById('again').textContent") == "Play",
          "no offer to play after the replay")
    report.append("a movie the desktop game recorded under Xvfb (%d passes) opened through the file picker and replayed with sound to eggrun-sim's state" % end["passes"])
    browser.js("window.pageBeforePlay = true")
    browser.driver.find_element("id", "again").click()
    browser.wait("play after the replay", "return window.eggrunPage && !window.pageBeforePlay && window.eggrunPage.run.state === 1")
    check(browser.js("return document.getElementById('status').textContent").startswith("TAB"), "Play did not start a game page")

    # Keys do nothing to a replay but ESC, which ends it.
    movie = os.path.join(root, "tests", "movies", "solve-level-0.movie")
    dump = run_sim(sim, root, movie, 0, 100000, [], folder)
    replay_through_picker(browser, movie, 60)
    for key in (Keys.ARROW_LEFT, Keys.SPACE, Keys.TAB, Keys.ARROW_UP):
        hold(browser, key, 0.15)
    hold(browser, Keys.ESCAPE, 0.1)
    done = wait_replay_done(browser, "the replay ended by ESC")
    check(done["passes"] < len(dump) - 100, "ESC did not end the replay (%d passes of %d)" % (done["passes"], len(dump)))
    check(json.loads(done["stateLine"]) == dump[done["passes"] - 1], "keys changed the replay: pass %d differs from eggrun-sim's" % (done["passes"] - 1))

    # A movie that does not parse leaves the game as it was.
    start_playing(browser, url)
    browser.js("window.stillThisPage = true")
    bad = os.path.join(folder, "bad.movie")
    with open(bad, "wb") as file:
        file.write(BAD_MOVIE)
    passes = browser.js("return window.eggrunPage.run.passes")
    choose_file(browser, bad)
    shown = browser.wait("the bad movie's fault", "return !document.getElementById('message').hidden && document.getElementById('message').textContent")
    check("bad.movie does not play: line 2: bad key code: sideways" in shown, "the bad movie: the page says %r" % shown)
    # The game goes on 20 passes after the refusal, unless the movie disturbed it first.
    refused_at = browser.js("return window.eggrunPage.run.passes")
    browser.wait("the game to go on after the bad movie", "return !window.stillThisPage || window.eggrunPage.run.state !== 3 || "
                 "window.eggrunPage.run.passes >= %d" % (refused_at + 20))
    check(browser.js("return window.stillThisPage === true && window.eggrunPage.run.state === 3 && window.eggrunPage.run.passes > %d" % passes),
          "the bad movie disturbed the game")

    # A movie dropped on the page replays.
    browser.js("""
        const transfer = new DataTransfer();
        transfer.items.add(new File([arguments[0]], 'dropped.movie', {type: 'text/plain'}));
        document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true, cancelable: true}));""",
               open(movie).read())
    browser.wait("the dropped movie's replay", "return window.eggrunPage && !window.stillThisPage && window.eggrunPage.run.passes > 20")
    check("dropped.movie" in browser.js("return document.getElementById('status').textContent"), "the dropped movie is not the one replayed")
    hold(browser, Keys.ESCAPE, 0.1)
    wait_replay_done(browser, "the dropped movie's replay ended by ESC")


def test_open_desktop_movie(browser, url, sim, root, folder, report):
    test_open_movie(browser, url, sim, root, folder, report, desktop_movie(root, folder))


def decode_link(link):
    data = link.split("#movie=", 1)[1]
    return zlib.decompress(base64.urlsafe_b64decode(data + "=" * (-len(data) % 4))).decode()


def five_minute_movie(sim, root, folder):
    """The solution movies strung for five minutes of play, with the end line eggrun --record
    gives such a run: the movie, its events and its passes."""
    events = solutions_strung(root, FIVE_MINUTES_PASSES)
    path = os.path.join(folder, "five-minutes.movie")
    with open(path, "w") as movie:
        movie.write("".join("%d %s %s\n" % event for event in events))
    last = run_sim(sim, root, path, 0, FIVE_MINUTES_PASSES, [], folder)[-1]
    return recording(root, events, FIVE_MINUTES_PASSES, last), len(events), FIVE_MINUTES_PASSES


def test_links(browser, url, sim, root, folder, report):
    start_playing(browser, url)
    hold(browser, Keys.ARROW_RIGHT, 0.5)
    hold(browser, Keys.SPACE, 0.1)
    check(browser.js("return document.getElementById('link').textContent") == "Copy a link to this game",
          "no button 'Copy a link to this game'")
    browser.driver.find_element("id", "link").click()
    link = browser.wait("the link", "return window.eggrunPage.run.link")
    check(link.startswith(url + GAME_PAGE + "#movie="), "the link is %s" % link[:80])
    text = decode_link(link)
    check_recording(text, root, "the link's movie")
    end, last = ends_in_sim(sim, root, folder, text, "the link's movie")
    browser.driver.get("about:blank")
    browser.open(link)
    done = wait_replay_done(browser, "the link's replay")
    check(done["passes"] == end["passes"] and json.loads(done["stateLine"]) == last,
          "the link replays to another state than eggrun-sim (%d passes)" % done["passes"])
    report.append("a game sent as a link (%d characters, %d passes) replays in the page to eggrun-sim's state" % (len(link), end["passes"]))

    data = link.split("#movie=", 1)[1]
    middle = len(data) // 2
    damaged = {
        "cut short": data[:-12],
        "one character changed": data[:middle] + ("A" if data[middle] != "A" else "B") + data[middle + 1:],
        "not base64url": "not*a*movie",
        "empty": "",
    }
    for what, fragment in damaged.items():
        browser.driver.get("about:blank")
        browser.open(url + GAME_PAGE + "#movie=" + fragment)
        error = browser.wait("the damaged link's message (%s)" % what, "return window.eggrunPage.run.error")
        check("damaged or cut short" in error, "a link %s: the page says %r" % (what, error))
        wait_page_time(browser, 3, "the page's timer to run a while after the damaged link")
        check(browser.js("return window.eggrunPage.run.passes === 0 && !document.querySelector('script[src=\"%s\"]')" % GAME_SCRIPT),
              "a link %s: the page played something" % what)
        check(browser.js("return !document.getElementById('notice').hidden"), "a link %s: nothing is shown" % what)

    movie, events, passes = five_minute_movie(sim, root, folder)
    browser.open(url + GAME_PAGE)
    length, same = browser.js_async("""
        const done = arguments[arguments.length - 1];
        window.eggrunPage.movieLink(arguments[0])
          .then((link) => window.eggrunPage.linkMovie(link.slice(link.indexOf('#'))).then((back) => done([link.length, back === arguments[0]])))
          .catch((error) => done([0, String(error)]));""", movie)
    check(same is True, "the five-minute game's link does not read back: %s" % same)
    report.append("link to a five-minute game (%d passes, %d events, a %d-byte movie): %d characters" % (
        passes, events, len(movie), length))


