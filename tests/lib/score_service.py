"""The high-score service as a process of a test's own: eggrun-scores started on loopback with
the arguments given, waited for until it listens, stopped as a deployment stops it (SIGTERM) or
killed."""
import os
import subprocess

from checks import Failure, free_port, wait_for


class ScoreService:
    """One eggrun-scores process listening on a free port of 127.0.0.1; its output is kept in
    folder as NAME.log."""

    def __init__(self, binary, folder, name, arguments):
        self.binary = binary
        self.port = free_port()
        self.folder = folder
        self.log_path = os.path.join(folder, name + ".log")
        self.arguments = ["--listen", "127.0.0.1:%d" % self.port] + arguments
        self.process = None

    def start(self):
        log = open(self.log_path, "a")
        # A start again appends to the log: only what this start writes counts.
        self.log_start = log.tell()
        # Its work folder goes in the test's own, so a service killed here leaves nothing behind.
        self.process = subprocess.Popen([self.binary] + self.arguments, stdout=log, stderr=subprocess.STDOUT,
                                        env=dict(os.environ, TMPDIR=self.folder))
        wanted = "eggrun-scores: listening on http://127.0.0.1:%d/" % self.port

        def listening():
            if self.process.poll() is not None:
                raise Failure("eggrun-scores ended with status %d: %s" % (self.process.returncode, self.output()[-2000:]))
            return wanted in self.output()[self.log_start:]
        wait_for("eggrun-scores to listen on %d" % self.port, listening)

    def output(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def kill(self):
        self.process.kill()
        self.process.wait()

    def stop(self):
        """SIGTERM: ends after the requests in flight, with status 0."""
        if self.process is None or self.process.poll() is not None:
            return None
        self.process.terminate()
        try:
            return self.process.wait(60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def url(self):
        return "http://127.0.0.1:%d/" % self.port
