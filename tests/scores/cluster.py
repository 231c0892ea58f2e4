"""The high-score service as it is deployed, on loopback, for tests and the benchmark: a
PostgreSQL cluster of the tests' own (tests/lib/postgres_cluster.py), eggrun-scores processes on it, and nginx in
front of them with a configuration made from deploy/nginx-eggrun-scores.conf and a self-signed
certificate made here with openssl. Everything is started and stopped here; nothing listens beyond 127.0.0.1."""
import http.client
import json
import os
import pwd
import shutil
import signal
import socket
import sys
import ssl
import subprocess
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
from checks import free_port  # noqa: E402
from postgres_cluster import PostgresCluster  # noqa: E402

DEPLOY_CONF = os.path.join("deploy", "nginx-eggrun-scores.conf")
START_SECONDS = 60


class Failure(Exception):
    pass


def wait_for(what, test, seconds=START_SECONDS):
    end = time.time() + seconds
    while time.time() < end:
        if test():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def sql(server, statement):
    """The rows a statement gives in the cluster's database, each a list of its fields as text."""
    result = subprocess.run(["psql", "-h", "127.0.0.1", "-p", str(server.port), "-U", "postgres", "-d", "eggrun",
                             "-At", "-F", "\t", "-c", statement], check=True, stdout=subprocess.PIPE, text=True)
    return [line.split("\t") for line in result.stdout.splitlines()]


class Service:
    """One eggrun-scores process; its output is kept in folder."""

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


def test_nginx_conf(root, folder, services, site, http_port, tls_port, certificate, key, rates):
    """deploy/'s configuration for loopback: the services' ports, the test's certificate, the
    site, and the per-address rates given as {deployed rate: test rate}. Each thing replaced
    must be there, so that a change to the deployed file fails here instead of going untested."""
    text = open(os.path.join(root, DEPLOY_CONF)).read()
    upstreams = "".join("    server 127.0.0.1:%d max_fails=3 fail_timeout=10s;\n" % service.port for service in services)
    replacements = [
        ("    server 127.0.0.1:8101 max_fails=3 fail_timeout=10s;\n    server 127.0.0.1:8102 max_fails=3 fail_timeout=10s;\n", upstreams),
        ("    listen 80;\n    listen [::]:80;\n", "    listen 127.0.0.1:%d;\n" % http_port),
        ("    listen 443 ssl http2;\n    listen [::]:443 ssl http2;\n", "    listen 127.0.0.1:%d ssl http2;\n" % tls_port),
        ("/etc/ssl/eggrun/fullchain.pem", certificate),
        ("/etc/ssl/eggrun/privkey.pem", key),
        ("root /srv/eggrun/web;", "root %s;" % site),
    ] + [("rate=%s;" % deployed, "rate=%s;" % test) for deployed, test in rates.items()]
    for old, new in replacements:
        if old not in text:
            raise Failure("%s no longer holds %r" % (DEPLOY_CONF, old))
        text = text.replace(old, new)
    return text


class Nginx:
    """nginx with the deployed configuration on loopback ports, TLS with a certificate made now."""

    def __init__(self, root, folder, services, site, rates):
        self.folder = os.path.join(folder, "nginx")
        os.makedirs(os.path.join(self.folder, "temp"))
        os.chmod(self.folder, 0o755)
        self.certificate = os.path.join(self.folder, "cert.pem")
        key = os.path.join(self.folder, "key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", self.certificate],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.http_port = free_port()
        self.tls_port = free_port()
        site_conf = test_nginx_conf(root, folder, services, site, self.http_port, self.tls_port, self.certificate, key, rates)
        with open(os.path.join(self.folder, "site.conf"), "w") as out:
            out.write(site_conf)
        temp = os.path.join(self.folder, "temp")
        user = "user nobody nogroup;\n" if os.geteuid() == 0 else ""
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(temp, nobody.pw_uid, nobody.pw_gid)
        self.conf = os.path.join(self.folder, "nginx.conf")
        with open(self.conf, "w") as out:
            out.write(user + """daemon off;
worker_processes 2;
pid %(dir)s/nginx.pid;
error_log %(dir)s/error.log warn;
events { worker_connections 1024; }
http {
    include /etc/nginx/mime.types;
    access_log off;
    client_body_temp_path %(temp)s/body;
    proxy_temp_path %(temp)s/proxy;
    fastcgi_temp_path %(temp)s/fastcgi;
    uwsgi_temp_path %(temp)s/uwsgi;
    scgi_temp_path %(temp)s/scgi;
    include %(dir)s/site.conf;
}
""" % {"dir": self.folder, "temp": temp})
        self.process = None

    def start(self):
        check = subprocess.run(["nginx", "-t", "-p", self.folder, "-c", self.conf], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True)
        if check.returncode != 0:
            raise Failure("nginx refuses the configuration made from deploy/: " + check.stdout)
        self.process = subprocess.Popen(["nginx", "-p", self.folder, "-c", self.conf],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def answering():
            try:
                with socket.create_connection(("127.0.0.1", self.tls_port), timeout=1):
                    return True
            except OSError:
                if self.process.poll() is not None:
                    raise Failure("nginx ended: " + open(os.path.join(self.folder, "error.log")).read()[-2000:])
                return False
        wait_for("nginx", answering)

    def tls_context(self):
        return ssl.create_default_context(cafile=self.certificate)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.send_signal(signal.SIGQUIT)  # a graceful shutdown
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Client:
    """Requests to nginx over TLS on one kept-alive connection, from a loopback address of its
    own (127.0.0.N), as one player's browser."""

    def __init__(self, nginx, source="127.0.0.1", timeout=60):
        self.nginx = nginx
        self.source = source
        self.timeout = timeout
        self.connection = None

    def request(self, method, path, body=None):
        """(status, headers, body bytes); a connection that fails is made again once."""
        for attempt in (0, 1):
            if self.connection is None:
                self.connection = http.client.HTTPSConnection("127.0.0.1", self.nginx.tls_port, timeout=self.timeout,
                                                              context=self.nginx.tls_context(), source_address=(self.source, 0))
            try:
                headers = {"Content-Type": "text/plain"} if body is not None else {}
                self.connection.request(method, path, body=body, headers=headers)
                response = self.connection.getresponse()
                return response.status, dict(response.getheaders()), response.read()
            except (http.client.HTTPException, OSError):
                self.connection.close()
                self.connection = None
                if attempt == 1:
                    raise

    def json(self, method, path, body=None):
        status, headers, data = self.request(method, path, body)
        try:
            return status, headers, json.loads(data)
        except ValueError:
            raise Failure("%s %s answered %d with no JSON: %r" % (method, path, status, data[:200]))

    def close(self):
        if self.connection is not None:
            self.connection.close()


def direct_json(url, path):
    """A GET straight to one service, past nginx: (status, JSON)."""
    host, port = url.split("//")[1].rstrip("/").split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=30)
    try:
        connection.request("GET", path)
        response = connection.getresponse()
        return response.status, json.loads(response.read())
    finally:
        connection.close()


def direct_text(url, path):
    """A GET straight to one service, past nginx: the body as text."""
    host, port = url.split("//")[1].rstrip("/").split(":")
    connection = http.client.HTTPConnection(host, int(port), timeout=30)
    try:
        connection.request("GET", path)
        return connection.getresponse().read().decode()
    finally:
        connection.close()


class Cluster:
    """PostgreSQL, count services on it and nginx before them; stop() ends them all."""

    def __init__(self, root, binary, count, service_arguments, rates, site=None):
        self.folder = tempfile.mkdtemp(prefix="eggrun-scores-")
        # nginx's workers run as nobody and keep large bodies in a folder under this one.
        os.chmod(self.folder, 0o755)
        self.postgres = None
        self.services = []
        self.nginx = None
        self.root = root
        self.binary = binary
        self.count = count
        self.service_arguments = service_arguments
        self.rates = rates
        self.site = site or os.path.join(self.folder, "site")
        os.makedirs(self.site, exist_ok=True)

    def start(self):
        self.postgres = PostgresCluster()
        for number in range(self.count):
            service = Service(self.binary, self.folder, "service-%d" % (number + 1),
                              ["--db", self.postgres.url, "--assets", self.root] + self.service_arguments)
            self.services.append(service)
        for service in self.services:
            service.start()
        self.nginx = Nginx(self.root, self.folder, self.services, self.site, self.rates)
        self.nginx.start()

    def stop(self, keep=False):
        statuses = []
        if self.nginx is not None:
            self.nginx.stop()
        for service in self.services:
            statuses.append(service.stop())
        if self.postgres is not None:
            self.postgres.remove()
        if not keep:
            shutil.rmtree(self.folder, ignore_errors=True)
        return statuses
