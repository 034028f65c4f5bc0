"""The board server against a real database: pilot runs recorded by the game, submitted over
HTTP, verified by replay and ranked; duplicates, edited, foreign and damaged files, bad names,
big bodies, the rate limit, cross-origin calls, the daily board and runs verified side by side.
On PostgreSQL the test starts its own cluster in a temporary folder, and two servers share it.
Usage: board_test.py sqlite|postgresql VANTOREL VANTOREL_BOARD RUN_TOOL PARALLEL_VERIFY"""
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pgcluster  # noqa: E402

KIND, GAME, BOARD, TOOL, PARALLEL = sys.argv[1:6]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


class Server:
    """A vantorel-board process; stopped with the test."""

    def __init__(self, data, database, *extra):
        self.log = open(os.path.join(data, f"board-{time.monotonic_ns()}.log"), "w+")
        env = dict(os.environ, VANTOREL_DATA_DIR=data, VANTOREL_CACHE_DIR=os.path.join(data, "cache"))
        # Replays are slow in sanitizer builds on a busy machine: the cap is tested on its own.
        args = [BOARD, "--port", "0", "--workers", "3"]
        if "--verify-seconds" not in extra:
            args += ["--verify-seconds", "600"]
        if database:
            args += ["--database", database]
        self.proc = subprocess.Popen(args + list(extra), stdout=subprocess.PIPE, stderr=self.log,
                                     env=env, text=True)
        first = self.proc.stdout.readline().strip()
        m = re.fullmatch(r"Board serving on (http://127\.0\.0\.1:(\d+)/)", first)
        if not m:
            self.log.seek(0)
            raise SystemExit(f"the board did not start: {first!r} {self.log.read()}")
        self.url = m.group(1)

    def request(self, method, path, body=None, headers=None):
        req = urllib.request.Request(self.url + path.lstrip("/"), data=body, method=method,
                                     headers=headers or {})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return r.status, r.read(), dict(r.headers)
        except urllib.error.HTTPError as e:
            return e.code, e.read(), dict(e.headers)

    def submit(self, run, name, headers=None):
        status, body, _ = self.request("POST", "board/api/runs?name=" + urllib.request.quote(name),
                                       run, headers)
        try:
            return status, json.loads(body)
        except ValueError:
            return status, body

    def board(self, which):
        status, body, _ = self.request("GET", "board/api/boards/" + which + "?limit=100")
        assert status == 200, (status, body)
        return json.loads(body)["entries"]

    def stop(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()


def record(work, seed, seconds=1200):
    """A pilot's run to its game over, and the figures the game gave it; seed "daily" plays
    today's daily battle."""
    path = os.path.join(work, f"run-{seed}.vrun")
    env = dict(os.environ, VANTOREL_DATA_DIR=os.path.join(work, f"play-{seed}"),
               VANTOREL_CACHE_DIR=os.path.join(work, "cache"))
    which = ["--daily"] if seed == "daily" else ["--seed", str(seed)]
    out = subprocess.run([GAME, "--headless", "--autoplay", *which, "--record", path,
                          "--seconds", str(seconds), "--rounds", "1"],
                         env=env, capture_output=True, text=True, check=True).stdout
    figures = dict(re.findall(r"(\w+)=(\S+)", out.splitlines()[-1]))
    with open(path, "rb") as f:
        return f.read(), int(figures["score"]), int(figures["stars"]), int(figures["level"])


def main():
    work = tempfile.mkdtemp(prefix="board-test-")
    stops = []
    try:
        database = None
        if KIND == "postgresql":
            cluster = pgcluster.Cluster(work)
            stops.append(cluster.stop)
            database = cluster.url
        else:
            database = os.path.join(work, "board.sqlite")
        data = os.path.join(work, "data")
        os.makedirs(data)
        server = Server(data, database, "--rate", "1000")
        stops.insert(0, server.stop)

        status, body, _ = server.request("GET", "board/api/daily")
        daily = json.loads(body)
        check(status == 200 and re.fullmatch(r"\d{4}-\d\d-\d\d", daily["date"]) and daily["seed"].isdigit(),
              f"today's daily seed: {daily}")

        # Pilot runs in a few seeds, each with its own figures; one of them on today's seed.
        seeds = [1, 2, 3, 5, 7, 11]
        # The game plays the daily battle with --daily, where it has it.
        has_daily = "--daily" in subprocess.run([GAME, "--help"], capture_output=True, text=True).stdout
        played = seeds + (["daily"] if has_daily else [])
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            runs = dict(zip(played, pool.map(lambda s: record(work, s), played)))
        scores = [runs[s][1] for s in seeds]
        check(len(set(scores)) > 2, f"the pilot's runs score differently: {scores}")

        # Submitted one by one: each answered with its replay's figures, placed among the others.
        answers = {}
        for s in seeds[:3]:
            status, a = server.submit(runs[s][0], f"pilot {s}")
            answers[s] = a
            check(status == 200 and a["board"] == "all-time" and not a["duplicate"] and
                  (a["score"], a["stars"], a["level"]) == runs[s][1:],
                  f"seed {s} accepted with its own figures: {status} {a}")
        entries = server.board("all-time")
        check([e["score"] for e in entries] == sorted((runs[s][1] for s in seeds[:3]), reverse=True),
              f"the all-time board is best first: {[e['score'] for e in entries]}")
        # Each answer's place is among the runs on the board when it came; ties go to the earlier.
        expected = [1 + sum(runs[p][1] >= runs[s][1] for p in seeds[:i]) for i, s in enumerate(seeds[:3])]
        check([e["place"] for e in entries] == [1, 2, 3] and
              [answers[s]["place"] for s in seeds[:3]] == expected,
              f"each answer's place is its place on the board then: {[answers[s]['place'] for s in seeds[:3]]}")
        check(all(set(e) == {"place", "name", "score", "stars", "level", "id", "date"} for e in entries),
              "entries carry place, name, score, stars, level, id and date")

        # The stored file comes back byte for byte.
        status, body, headers = server.request("GET", f"board/api/runs/{answers[1]['id']}")
        check(status == 200 and body == runs[1][0], "a stored run comes back byte for byte")
        check(server.request("GET", "board/api/runs/999999")[0] == 404, "an unknown run is 404")

        # Sent again (under another name): its first entry, not a second one.
        status, a = server.submit(runs[1][0], "copycat")
        check(status == 200 and a["duplicate"] and a["id"] == answers[1]["id"],
              f"a run sent again is answered with its first entry: {a}")
        entries = server.board("all-time")
        check(len(entries) == 3 and "copycat" not in [e["name"] for e in entries],
              "a run sent twice is ranked once")

        # What a hostile client might send.
        edited = os.path.join(work, "edited.vrun")
        subprocess.run([TOOL, "score", os.path.join(work, "run-2.vrun"), edited, "1000"], check=True)
        foreign = os.path.join(work, "foreign.vrun")
        subprocess.run([TOOL, "foreign", os.path.join(work, "run-2.vrun"), foreign], check=True)
        damaged = bytearray(runs[3][0])
        damaged[len(damaged) // 2] ^= 0x40
        bad_files = {
            "an edited score": open(edited, "rb").read(),
            "a foreign run": open(foreign, "rb").read(),
            "a damaged run": bytes(damaged),
            "a cut run": runs[3][0][: len(runs[3][0]) // 2],
            "not a run": b"hello, board",
            "an empty body": b"",
        }
        for what, body in bad_files.items():
            status, a = server.submit(body, "cheater")
            check(status == 422 and isinstance(a, dict) and a.get("error"),
                  f"{what} is refused with a reason: {status} {a}")
        check(len(server.board("all-time")) == 3, "no refused run reaches the board")

        for name in ["", "x" * 17, "a<b>", " lead", "trail ", "名前", "a\nb"]:
            status, _ = server.submit(runs[5][0], name)
            check(status == 400, f"the name {name!r} is refused with 400 ({status})")
        status, _, _ = server.request("POST", "board/api/runs", runs[5][0])
        check(status == 400, f"a run without a name is refused with 400 ({status})")
        status, a = server.submit(b"\0" * (2 << 20), "big")
        check(status == 413, f"a body over the limit is refused with 413 ({status})")

        # The daily battle's run goes on today's board, not the all-time one.
        if has_daily:
            status, a = server.submit(runs["daily"][0], "early bird")
            check(status == 200 and a["board"] == "daily-" + daily["date"] and a["place"] == 1,
                  f"today's seed goes on today's board: {a}")
            today = server.board("daily/" + daily["date"])
            check([e["name"] for e in today] == ["early bird"], "today's board lists it")
            check("early bird" not in [e["name"] for e in server.board("all-time")],
                  "the all-time board does not")
        else:
            print("skip the daily run: this game has no --daily yet")
        check(server.board("daily/2020-01-01") == [], "a day without runs has an empty board")
        check(server.request("GET", "board/api/boards/daily/2027-02-30")[0] == 404, "a day that is no day is 404")

        # Different runs verified side by side give the figures they give one by one.
        side_by_side = seeds[3:] + seeds[:3]
        with concurrent.futures.ThreadPoolExecutor(len(side_by_side)) as pool:
            got = list(pool.map(lambda s: server.submit(runs[s][0], f"pilot {s}"), side_by_side))
        check(all(st == 200 and (a["score"], a["stars"], a["level"]) == runs[s][1:]
                  for s, (st, a) in zip(side_by_side, got)),
              f"runs verified at once give their own figures: {[a for _, a in got]}")
        check(len(server.board("all-time")) == 6, "each new run is on the board once")
        if KIND == "sqlite":
            # Games on threads of one process: each run replayed alone, then all on threads at
            # once, give the same figures and state hashes.
            files = [os.path.join(work, f"run-{s}.vrun") for s in seeds[:3]]
            out = subprocess.run([PARALLEL] + files, capture_output=True, text=True,
                                 env=dict(os.environ, VANTOREL_DATA_DIR=os.path.join(work, "threads")))
            check(out.returncode == 0, "runs replayed on threads at once match their replays alone:\n" +
                  out.stdout + out.stderr)
            # The board replaying on threads of its own.
            threaded = Server(data, os.path.join(work, "threads.sqlite"), "--rate", "1000", "--replay-threads")
            stops.insert(0, threaded.stop)
            with concurrent.futures.ThreadPoolExecutor(3) as pool:
                got = list(pool.map(lambda s: threaded.submit(runs[s][0], f"pilot {s}"), seeds[:3]))
            check(all(st == 200 and (a["score"], a["stars"], a["level"]) == runs[s][1:]
                      for s, (st, a) in zip(seeds[:3], got)),
                  f"a board replaying on threads gives each run's own figures: {[a for _, a in got]}")
            status, a = threaded.submit(open(edited, "rb").read(), "cheater")
            check(status == 422, f"and refuses the edited score ({status})")
            threaded.stop()
            stops.pop(0)

        # A replay over its wall-time cap is stopped and refused with the reason, in a worker
        # process and on a thread; the server goes on.
        for mode in ([], ["--replay-threads"]):
            capped = Server(data, os.path.join(work, f"capped{len(mode)}.sqlite"), "--rate", "1000",
                            "--verify-seconds", "0.1", *mode)
            stops.insert(0, capped.stop)
            status, a = capped.submit(runs[2][0], "slowpoke")
            check(status == 422 and "stopped" in a.get("error", ""),
                  f"a replay over its time is refused {mode}: {status} {a}")
            check(capped.request("GET", "board/api/daily")[0] == 200, "and the server goes on")
            capped.stop()
            stops.pop(0)

        # Cross-origin calls: only the allowed site's.
        check(server.submit(runs[1][0], "x", {"Origin": "https://elsewhere.example"})[0] == 403,
              "a submission from another site is refused")
        server.stop()
        stops.pop(0)

        site = "https://play.example"
        second = Server(data, database, "--rate", "2", "--origin", site)
        stops.insert(0, second.stop)
        check(len(second.board("all-time")) == 6, "the runs are still there after a restart")
        status, _, headers = second.request("GET", "board/api/daily", headers={"Origin": site})
        check(headers.get("Access-Control-Allow-Origin") == site, "the allowed site may read the board")
        status, _, headers = second.request("OPTIONS", "board/api/runs?name=x",
                                            headers={"Origin": site, "Access-Control-Request-Method": "POST"})
        check(status == 204 and "POST" in headers.get("Access-Control-Allow-Methods", ""),
              f"the allowed site's preflight is answered ({status})")
        statuses = [second.submit(runs[s][0], "rapid")[0] for s in seeds[:3]]
        check(statuses == [200, 200, 429], f"an address over its rate is refused with 429: {statuses}")

        if KIND == "postgresql":
            # Two servers on one database, the same new run sent to both at once: one entry.
            third = Server(data, database, "--rate", "1000")
            stops.insert(0, third.stop)
            fourth = Server(data, database, "--rate", "1000")
            stops.insert(0, fourth.stop)
            fresh = record(work, 13)
            with concurrent.futures.ThreadPoolExecutor(2) as pool:
                a, b = pool.map(lambda s: s.submit(fresh[0], "twin"), [third, fourth])
            check(a[0] == b[0] == 200 and a[1]["id"] == b[1]["id"] and
                  sorted([a[1]["duplicate"], b[1]["duplicate"]]) == [False, True],
                  f"one run sent to two servers at once is stored once: {a} {b}")
            check([e["name"] for e in fourth.board("all-time")].count("twin") == 1,
                  "and ranked once")
    finally:
        for stop in stops:
            stop()
        shutil.rmtree(work, ignore_errors=True)
    print(f"{KIND}: {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
