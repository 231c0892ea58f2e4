"""A PostgreSQL server of the tests' own (the score service's tests): a cluster made with initdb in a temporary folder, run
as the postgres user when the tests run as root, listening on loopback only, and stopped (and
its folder removed) at the end, on failure too."""
import atexit
import os
import pwd
import shutil
import signal
import subprocess
import tempfile

from checks import free_port

BIN = "/usr/lib/postgresql/15/bin"


class PostgresCluster:
    """One cluster with a database named eggrun; url is its address for eggrun-scores --db."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="eggrun-postgres-")
        self.data = os.path.join(self.folder, "data")
        self.port = free_port()
        self.running = False
        self.user = None
        if os.geteuid() == 0:
            # The server refuses to run as root: the cluster belongs to the postgres user.
            self.user = pwd.getpwnam("postgres")
            os.chown(self.folder, self.user.pw_uid, self.user.pw_gid)
        atexit.register(self.remove)
        self.run("initdb", "-D", self.data, "-U", "postgres", "--auth=trust", "--no-sync", "-E", "UTF8")
        self.start()
        self.run("createdb", "-h", "127.0.0.1", "-p", str(self.port), "-U", "postgres", "eggrun")
        self.url = "postgresql://postgres@127.0.0.1:%d/eggrun" % self.port

    def run(self, program, *arguments):
        command = [os.path.join(BIN, program)] + list(arguments)
        if self.user is not None:
            command = ["runuser", "-u", "postgres", "--"] + command
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, cwd=self.folder)

    def start(self):
        options = "-c listen_addresses=127.0.0.1 -p %d -c unix_socket_directories=%s -c fsync=on" % (
            self.port, self.folder)
        self.run("pg_ctl", "-D", self.data, "-o", options, "-l", os.path.join(self.folder, "log"), "-w", "-t", "60",
                 "start")
        self.running = True

    def stop(self):
        if self.running:
            self.run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "-t", "60", "stop")
            self.running = False

    def remove(self):
        try:
            self.stop()
        except subprocess.CalledProcessError:
            # The server's own process, by the number it wrote down.
            try:
                with open(os.path.join(self.data, "postmaster.pid")) as pid:
                    os.kill(int(pid.readline()), signal.SIGKILL)
            except (OSError, ValueError):
                pass
        shutil.rmtree(self.folder, ignore_errors=True)
