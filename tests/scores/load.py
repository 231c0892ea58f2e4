"""A load of recorded games sent by many clients at once through nginx, with reads of the table
going on beside them, and what became of every game: for the load test and the benchmark."""
import hashlib
import statistics
import threading
import time
import urllib.parse

from cluster import Client, Failure

# A client that is told to wait (429, 503) waits at most this long here: the test's own
# clients are not the players the limits are for.
MOST_RETRY_WAIT = 1.0
ERROR_RETRY_WAIT = 0.2
READ_EVERY = 0.05
READER_ADDRESS = "127.0.0.250"
DECIDE_SECONDS = 900


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else float("nan")


class Load:
    """Sends games (a list of (text, expected)) from clients threads, each from its own loopback
    address; meanwhile one more client reads /api/tables. on_sent(count) is called after each
    game taken, from the client's thread."""

    def __init__(self, nginx, games, clients, on_sent=None):
        self.nginx = nginx
        self.games = games
        self.clients = clients
        self.on_sent = on_sent
        self.lock = threading.Lock()
        self.next_game = 0
        self.taken = {}         # game index -> (status, id, time taken)
        self.refusals = []      # (game index, status or error) before it was taken
        self.reads = []         # (seconds, status) of each read of the table
        self.failures = []
        self.reading = True

    def send_all(self, client):
        while True:
            with self.lock:
                index = self.next_game
                self.next_game += 1
            if index >= len(self.games):
                return
            text = self.games[index][0]
            name = "load %d" % (index % 1000)
            while True:
                try:
                    status, headers, body = client.json("POST", "/api/games?name=" + urllib.parse.quote(name), text.encode())
                except (Failure, OSError) as error:
                    with self.lock:
                        self.refusals.append((index, str(error)))
                    time.sleep(ERROR_RETRY_WAIT)
                    continue
                if status in (200, 202):
                    if body.get("id") != hashlib.sha256(text.encode()).hexdigest():
                        self.failures.append("game %d: answered with id %s, not the SHA-256 of its body" % (index, body.get("id")))
                    with self.lock:
                        self.taken[index] = (status, body.get("id"), time.monotonic())
                        count = len(self.taken)
                    if self.on_sent:
                        self.on_sent(count)
                    break
                with self.lock:
                    self.refusals.append((index, status))
                if status in (429, 502, 503, 504):
                    time.sleep(min(MOST_RETRY_WAIT, float(headers.get("Retry-After", ERROR_RETRY_WAIT))))
                else:
                    self.failures.append("game %d: answered %d %s" % (index, status, body))
                    break

    def read_tables(self):
        # From an address of its own: the limit per address counts its reads alone.
        client = Client(self.nginx, source=READER_ADDRESS)
        while self.reading:
            started = time.monotonic()
            try:
                status, _, _ = client.request("GET", "/api/tables?pack=builtin&limit=10")
            except OSError as error:
                status = str(error)
            self.reads.append((time.monotonic() - started, status))
            time.sleep(READ_EVERY)
        client.close()

    def run(self):
        """Sends every game; returns once each is taken (or refused for good)."""
        reader = threading.Thread(target=self.read_tables)
        reader.start()
        senders = []
        for number in range(self.clients):
            client = Client(self.nginx, source="127.0.0.%d" % (number + 2))
            thread = threading.Thread(target=self.send_all, args=(client,))
            senders.append((thread, client))
            thread.start()
        for thread, client in senders:
            thread.join()
            client.close()
        return reader

    def stop_reading(self, reader):
        self.reading = False
        reader.join()

    def wait_decided(self, clients=8):
        """Asks after every game taken until none is pending: {index: record}."""
        records = {}
        pending = sorted(index for index in self.taken)
        end = time.monotonic() + DECIDE_SECONDS
        while pending and time.monotonic() < end:
            still = []
            lock = threading.Lock()
            share = [pending[i::clients] for i in range(clients)]

            def ask(indices, number):
                client = Client(self.nginx, source="127.0.1.%d" % (number + 1))
                for index in indices:
                    status, _, record = client.json("GET", "/api/games/" + self.taken[index][1])
                    with lock:
                        if status == 200 and record.get("status") != "pending":
                            records[index] = record
                        else:
                            still.append(index)
                client.close()
            threads = [threading.Thread(target=ask, args=(indices, number)) for number, indices in enumerate(share)]
            for thread in threads:
                thread.start()
            for thread in threads:
                thread.join()
            pending = sorted(still)
            if pending:
                time.sleep(0.5)
        return records, pending

    def read_figures(self):
        ok = [seconds for seconds, status in self.reads if status == 200]
        return {"reads": len(self.reads), "reads ok": len(ok),
                "read median ms": 1000 * statistics.median(ok) if ok else float("nan"),
                "read p99 ms": 1000 * percentile(ok, 0.99)}
