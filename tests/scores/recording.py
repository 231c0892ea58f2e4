"""Recordings for the high-score service's tests, made as the game makes them: the header that
names the game's version, the events, and the end line of where the headless runner's replay of
them stops."""
import json
import re
import subprocess


def game_version(root):
    text = open(root + "/cmake/version.cmake").read()
    return re.search(r'EGGRUN_VERSION\s+"?([0-9][0-9.]*)', text).group(1)


def event_lines(path):
    """The event lines of a movie file."""
    lines = []
    for line in open(path).read().splitlines():
        words = line.split()
        if len(words) == 3 and words[0].isdigit():
            lines.append(line)
    return lines


def summary(sim, root, movie_path, passes, levels=None):
    """The runner's summary line of a replay, as a dict."""
    command = [sim, "--events", movie_path, "--passes", str(passes), "--summary", "-", "--no-drawing",
               "--assets", root]
    if levels:
        command += ["--levels", levels]
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(out.strip().splitlines()[-1])


def make_recording(sim, root, folder, name, events, passes, pack_line=None, levels=None):
    """A recording of events run for passes passes, with the end line the replay reaches. The
    file is written to folder/name; its text is returned."""
    head = "# eggrun %s input movie: PASS TYPE CODE for each event the game took\n" % game_version(root)
    head += "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE\n"
    if pack_line:
        head += pack_line + "\n"
    path = "%s/%s" % (folder, name)
    with open(path, "w") as out:
        out.write(head + "\n".join(events) + "\n")
    end = summary(sim, root, path, passes, levels)
    text = head + "\n".join(events) + "\n" + (
        "# end passes %d state %d level %d lives %d score %d playFrameCounter %d\n" % (
            end["passes"], end["state"], end["level"], end["lives"], end["score"], end["playFrameCounter"]))
    with open(path, "w") as out:
        out.write(text)
    return text
