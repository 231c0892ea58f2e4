"""Movies as the game writes them, for the tests that make or read recordings: the two header
lines that name the game's version, and the end line that says where the game stopped. Written
here alone, so that a change to the game's header changes every test's recordings with it."""
import os
import re

from checks import check

# The fields of a recording's end line, in its order.
END_FIELDS = ("passes", "state", "level", "lives", "score", "playFrameCounter")
END_LINE = re.compile(r"^# end passes (\d+) state (\d+) level (\d+) lives (\d+) score (\d+) playFrameCounter (\d+)$", re.M)


def game_version(root):
    """The game's version, from the one file that sets it (cmake/version.cmake under root)."""
    text = open(os.path.join(root, "cmake", "version.cmake")).read()
    found = re.search(r"set\(EGGRUN_VERSION\s+\"?([^)\s\"]+)\"?\)", text)
    check(found, "%s sets no EGGRUN_VERSION" % os.path.join(root, "cmake", "version.cmake"))
    return found.group(1)


def header_lines(root):
    """The two comment lines every recording opens with, without their line ends."""
    return ["# eggrun %s input movie: PASS TYPE CODE for each event the game took" % game_version(root),
            "# replay it with: eggrun --replay FILE, or eggrun-sim --events FILE"]


def movie_header(root):
    """The header as text, each line ended."""
    return "".join(line + "\n" for line in header_lines(root))


def end_line(end):
    """The end line of a recording, from a dict with END_FIELDS (a summary of eggrun-sim's)."""
    return "# end passes %d state %d level %d lives %d score %d playFrameCounter %d\n" % tuple(
        end[name] for name in END_FIELDS)


def movie_end(text, what):
    """The last end line of a movie's text as a dict of END_FIELDS; fails when there is none."""
    ends = END_LINE.findall(text)
    check(ends, "%s has no end line" % what)
    return dict(zip(END_FIELDS, (int(value) for value in ends[-1])))
