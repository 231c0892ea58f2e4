"""Recorded games for the high-score service's tests and benchmark, made with the game's own
headless runner: the planner's solution movies (tests/movies/solve-level-*.movie) strung one
after the other, quit with ESC at a chosen pass of play, and closed with the end line eggrun-sim
gives, as eggrun --record writes a game. Each quitting pass gives another game; each of those
ends on the title a few passes apart, which changes nothing but the end line's pass count, so
one run of eggrun-sim gives several recordings, each of its own."""
import glob
import json
import os
import re
import subprocess

PASSES_A_MINUTE = 40 * 60
STATE_TITLE = 1
# After the quit: the game-over screen, then at least this many passes on the title.
TITLE_PASSES = 40
# Between two solution movies, passes without events.
PAUSE = 120
QUIT_TRIES = 200


def version(root):
    text = open(os.path.join(root, "cmake", "version.cmake")).read()
    return re.search(r"set\(EGGRUN_VERSION\s+([^)\s]+)\)", text).group(1)


def solutions_strung(root, passes):
    """The solution movies one after the other until passes: a list of (pass, type, code)."""
    events, offset = [], 0
    movies = sorted(glob.glob(os.path.join(root, "tests", "movies", "solve-level-*.movie")))
    while offset < passes:
        for path in movies:
            last = 0
            for line in open(path).read().splitlines():
                words = line.split()
                if len(words) == 3 and words[0].isdigit():
                    events.append((int(words[0]) + offset, words[1], words[2]))
                    last = int(words[0])
            offset += last + PAUSE
            if offset >= passes:
                break
    return [event for event in events if event[0] < passes]


def held_keys(events):
    """The keys and buttons held down after events, as the up events that let them go."""
    held = {}
    for _, kind, code in events:
        if kind.endswith("down"):
            held[(kind[:-4], code)] = True
        else:
            held.pop((kind[:-2], code), None)
    return [kind + "up " + code for kind, code in held]


def summary(sim, root, events, passes, path):
    """eggrun-sim's summary of events run to passes (the movie written to path)."""
    with open(path, "w") as movie:
        movie.write("".join("%d %s %s\n" % event for event in events))
    command = [sim, "--assets", root, "--passes", str(passes), "--start-level", "0", "--events", path,
               "--summary", "-", "--no-drawing"]
    return json.loads(subprocess.run(command, stdout=subprocess.PIPE, check=True, text=True).stdout)


def recording(root, events, passes, end):
    header = ("# eggrun %s input movie: PASS TYPE CODE for each event the game took\n"
              "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE\n") % version(root)
    return header + "".join("%d %s %s\n" % event for event in events) + (
        "# end passes %d state %d level %d lives %d score %d playFrameCounter %d\n" % (
            passes, end["state"], end["level"], end["lives"], end["score"], end["playFrameCounter"]))


def quit_at(sim, root, base, quit_pass, path):
    """The events of base quit at quit_pass, and eggrun-sim's summary of them on the title."""
    events = [event for event in base if event[0] < quit_pass]
    # Quit, then let go of every key still held, so that the title starts no new game.
    events += [(quit_pass, "keydown", "escape")] + [(quit_pass,) + tuple(up.split()) for up in held_keys(events)]
    return events, summary(sim, root, events, quit_pass + TITLE_PASSES, path)


def make_games(sim, root, folder, quits, endings, shortest_passes, longest_passes):
    """quits * endings recordings of the strung solutions, quit at passes spread evenly from
    shortest_passes to longest_passes, each quit ended on the title at endings pass counts:
    [(text, expected)] where expected holds the score the service enters (the best of the
    games that ended), and the passes."""
    path = os.path.join(folder, "game.movie")
    base = solutions_strung(root, longest_passes + TITLE_PASSES + endings)
    games = []
    last_quit = -1
    for i in range(quits):
        quit_pass = max(shortest_passes + i * (longest_passes - shortest_passes) // max(1, quits - 1), last_quit + 1)
        # A quit that falls outside play (a tally, the get-ready screen) ends nothing: the next
        # pass is tried.
        for _ in range(QUIT_TRIES):
            events, end = quit_at(sim, root, base, quit_pass, path)
            if end["state"] == STATE_TITLE and end["games"] and end["games"][-1]["pass"] >= quit_pass:
                break
            quit_pass += 1
        else:
            raise RuntimeError("no game quit from pass %d on ended on the title: %s" % (quit_pass, end))
        last_quit = quit_pass
        first_end = quit_pass + TITLE_PASSES
        score = max(game["score"] for game in end["games"])
        for extra in range(endings):
            passes = first_end + extra
            games.append((recording(root, events, passes, end), {"score": score, "passes": passes}))
    return games
