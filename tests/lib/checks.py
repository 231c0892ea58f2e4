"""What every Python test of the project shares: a failed check as an exception that says what
was wrong, a bounded wait for something to become true, and a free port on loopback."""
import socket
import time

# How long a wait lasts when its caller names no bound.
WAIT_SECONDS = 60


class Failure(Exception):
    """A check that failed; its text says what was expected and what was found."""


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, test, seconds=WAIT_SECONDS):
    """Calls test every 50 ms until it returns something true, and returns that; after seconds
    the wait fails, naming what it waited for."""
    end = time.time() + seconds
    while time.time() < end:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on now."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]
