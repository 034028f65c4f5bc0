"""A PostgreSQL 15 cluster of its own, in a folder, on a free port of 127.0.0.1: for the board's
tests and its load test. initdb refuses to run as root, so as root it runs as `postgres`."""
import os
import shutil
import socket
import subprocess

BINDIR = "/usr/lib/postgresql/15/bin"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Cluster:
    def __init__(self, work, settings=()):
        """Starts a cluster in work/pg (work must exist); `url` is its address."""
        if not os.path.exists(f"{BINDIR}/initdb"):
            raise SystemExit("PostgreSQL 15 is not installed: run scripts/setup-deps")
        self.folder = os.path.join(work, "pg")
        os.makedirs(self.folder)
        self.as_user = []
        if os.geteuid() == 0:
            os.chmod(work, 0o755)
            shutil.chown(self.folder, "postgres", "postgres")
            self.as_user = ["runuser", "-u", "postgres", "--"]
        subprocess.run(self.as_user + [f"{BINDIR}/initdb", "-D", self.folder, "-A", "trust", "-U", "board"],
                       check=True, capture_output=True)
        self.port = free_port()
        options = f"-k {self.folder} -p {self.port} -c listen_addresses=127.0.0.1"
        for s in settings:
            options += f" -c {s}"
        subprocess.run(self.as_user + [f"{BINDIR}/pg_ctl", "-D", self.folder, "-w", "-l",
                                       self.folder + "/log", "-o", options, "start"],
                       check=True, capture_output=True)
        self.url = f"postgresql://board@127.0.0.1:{self.port}/postgres"

    def sql(self, query):
        """Rows of a query, as lists of text."""
        out = subprocess.run(["psql", "-X", "-A", "-t", "-F", "\t", "-d", self.url, "-c", query],
                             check=True, capture_output=True, text=True).stdout
        return [line.split("\t") for line in out.splitlines() if line]

    def stop(self):
        subprocess.run(self.as_user + [f"{BINDIR}/pg_ctl", "-D", self.folder, "-m", "fast", "stop"],
                       capture_output=True)
