#!/usr/bin/env python3
"""Runs Vantorel and chromium-bsu side by side under one Xvfb and prints their figures as ratios.

Each run starts one game in a 540x960 window, takes the time from exec to the first non-black pixel
on the screen and the longest frame of the stretch after it (loading panel included), lets it play,
then reads the process's CPU time per presented frame over a steady stretch, its private anonymous
memory and its peak resident set. Every round measures a cold start (an empty home: no content
cache, no shader cache) and a warm one (the home an earlier run filled) of each game, alternating,
so a slow moment of the machine falls on both, then the menu alone. Called by scripts/perf-compare,
which builds what it needs.
"""
import argparse
import ctypes
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

W, H = 540, 960


class Screen:
    """Reads the Xvfb root window through Xlib, without a helper process per look."""

    def __init__(self, display):
        self.x = ctypes.CDLL("libX11.so.6")
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XGetImage.restype = ctypes.c_void_p
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetSubImage.restype = ctypes.c_void_p
        self.x.XGetSubImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit(f"perf-compare: cannot open display {display}")
        self.root = self.x.XDefaultRootWindow(self.dpy)
        z_pixmap, all_planes = 2, 0xFFFFFFFF
        self.args = (0, 0, W, H, all_planes, z_pixmap)
        self.image = self.x.XGetImage(self.dpy, self.root, *self.args)
        # XImage starts with int width, height, xoffset, format; then char *data.
        self.data = ctypes.cast(self.image + 16, ctypes.POINTER(ctypes.c_void_p))[0]
        self.black = self.grab()

    def press(self, keysym_name):
        """Presses and releases one key through the XTEST extension."""
        xtst = ctypes.CDLL("libXtst.so.6")
        self.x.XStringToKeysym.restype = ctypes.c_ulong
        self.x.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                           ctypes.c_ulong]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        code = self.x.XKeysymToKeycode(self.dpy, self.x.XStringToKeysym(keysym_name.encode()))
        for down in (1, 0):
            xtst.XTestFakeKeyEvent(self.dpy, code, down, 0)
            self.x.XFlush(self.dpy)
            time.sleep(0.05)

    def grab(self):
        self.x.XGetSubImage(self.dpy, self.root, *self.args, self.image, 0, 0)
        return ctypes.string_at(self.data, W * H * 4)

    def lit(self):
        # The empty screen is black (Xvfb -br); comparing whole frames is one memcmp, so a look
        # costs about a millisecond and the first pixel is seen within that.
        return self.grab() != self.black


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def private_anon_mib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Anonymous:"):
                return int(line.split()[1]) / 1024
    return float("nan")


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Game:
    def __init__(self, name, argv, home_setup, start_keys=()):
        self.name, self.argv, self.home_setup, self.start_keys = name, argv, home_setup, start_keys


def read_counter(path):
    with open(path, "rb") as f:
        raw = f.read(24)
    return [int.from_bytes(raw[i:i + 8], "little") for i in (0, 8, 16)]


def run_once(game, env, home, screen, shim, settle, measure, extra_args=()):
    counter = tempfile.NamedTemporaryFile(prefix="perf-frames-", delete=False)
    counter.write(b"\0" * 24)
    counter.close()
    run_env = dict(env, HOME=home, LD_PRELOAD=shim, PERF_FRAME_FILE=counter.name,
                   PERF_WORST_WINDOW=str(settle))
    run_env.pop("XDG_CACHE_HOME", None)
    run_env.pop("XDG_DATA_HOME", None)
    run_env.pop("XDG_CONFIG_HOME", None)
    while screen.lit():  # the last window must be gone
        time.sleep(0.05)
    t0 = time.monotonic()
    proc = subprocess.Popen(list(game.argv) + list(extra_args), env=run_env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    first = None
    try:
        while time.monotonic() - t0 < 30:
            if screen.lit():
                first = time.monotonic() - t0
                break
            if proc.poll() is not None:
                break
            time.sleep(0.002)
        if first is None:
            raise RuntimeError(f"{game.name} showed nothing")
        for delay, key in game.start_keys:
            time.sleep(delay)
            screen.press(key)
        time.sleep(settle)

        def sample():
            return time.monotonic(), cpu_seconds(proc.pid), read_counter(counter.name)[0]

        a = sample()
        time.sleep(measure)
        b = sample()
        memory = private_anon_mib(proc.pid)
        peak = peak_rss_mib(proc.pid)
        worst_ns = read_counter(counter.name)[1]
        if proc.poll() is not None:
            raise RuntimeError(f"{game.name} ended during the measurement")
    finally:
        if proc.poll() is None:
            proc.send_signal(signal.SIGTERM)
            try:
                proc.wait(5)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        os.unlink(counter.name)
    frames = b[2] - a[2]
    if frames <= 0:
        raise RuntimeError(f"{game.name} presented no frames")
    return {
        "cpu_ms_per_frame": 1000 * (b[1] - a[1]) / frames,
        "fps": frames / (b[0] - a[0]),
        "first_pixel_ms": 1000 * first,
        "private_mib": memory,
        "peak_rss_mib": peak,
        "worst_frame_ms": worst_ns / 1e6,
    }


def spread(values, digits=1):
    return (f"{statistics.median(values):.{digits}f} "
            f"({min(values):.{digits}f}–{max(values):.{digits}f})")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--vantorel", required=True)
    ap.add_argument("--bsu", default="/usr/games/chromium-bsu")
    ap.add_argument("--shim", required=True)
    ap.add_argument("--display", required=True)
    ap.add_argument("--settle", type=float, default=7.0)
    ap.add_argument("--measure", type=float, default=8.0)
    ap.add_argument("--only-ours", action="store_true",
                    help="measure Vantorel alone (ratios against nothing)")
    ap.add_argument("--site")
    ap.add_argument("--web-bench-output")
    args = ap.parse_args()

    env = dict(os.environ, DISPLAY=args.display)
    for k in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "LD_PRELOAD"):
        env.pop(k, None)
    work = tempfile.mkdtemp(prefix="perf-compare-")

    def bsu_home(path):
        # chromium-bsu has no 540x960 video mode; its configuration file takes any size. Its
        # menu's first item starts a game.
        with open(os.path.join(path, ".chromium-bsu"), "w") as f:
            f.write("full_screen 0\nscreenWidth 540\nscreenHeight 960\nshow_fps 0\n")

    fresh_count = [0]

    def fresh_home(game):
        fresh_count[0] += 1
        path = os.path.join(work, f"{game.name}-{fresh_count[0]}")
        os.makedirs(path)
        game.home_setup(path)
        return path

    try:
        games = [
            Game("vantorel", [args.vantorel, "--window", f"{W}x{H}", "--seed", "7"],
                 lambda path: None),
            Game("chromium-bsu", [args.bsu, "-w"], bsu_home, start_keys=[(1.0, "Return")]),
        ]
        if args.only_ours:
            games = games[:1]
        screen = Screen(args.display)
        # Warm: one home per game, filled by an unmeasured run (shader caches and Vantorel's
        # content cache). Cold: a new, empty home for every run.
        warm_homes = {g.name: fresh_home(g) for g in games}
        for g in games:
            run_once(g, env, warm_homes[g.name], screen, args.shim, 1.0, 0.5,
                     ["--autoplay"] if g.name == "vantorel" else [])
        results = {(g.name, kind): [] for g in games for kind in ("cold", "warm")}
        menu = []
        for i in range(args.runs):
            for kind in ("cold", "warm"):
                for g in games:
                    home = fresh_home(g) if kind == "cold" else warm_homes[g.name]
                    r = run_once(g, env, home, screen, args.shim, args.settle, args.measure,
                                 ["--autoplay"] if g.name == "vantorel" else [])
                    results[(g.name, kind)].append(r)
                    print(f"run {i + 1}/{args.runs} {kind} {g.name:13s} "
                          f"cpu/frame {r['cpu_ms_per_frame']:6.2f} ms at {r['fps']:5.1f} fps, "
                          f"first pixel {r['first_pixel_ms']:5.0f} ms, "
                          f"worst frame {r['worst_frame_ms']:5.1f} ms, "
                          f"private {r['private_mib']:5.1f} MiB, "
                          f"peak RSS {r['peak_rss_mib']:5.1f} MiB", flush=True)
            # The menu left alone, warm: what one of its frames costs.
            r = run_once(games[0], env, warm_homes["vantorel"], screen, args.shim, 3.0, 5.0)
            menu.append(r)
            print(f"run {i + 1}/{args.runs} menu vantorel      "
                  f"cpu/frame {r['cpu_ms_per_frame']:6.2f} ms at {r['fps']:5.1f} fps, "
                  f"worst frame {r['worst_frame_ms']:5.1f} ms", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    def ours(kind, key):
        return [r[key] for r in results[("vantorel", kind)]]

    def theirs(kind, key):
        return [r[key] for r in results[("chromium-bsu", kind)]] if not args.only_ours else []

    print()
    print(f"Medians of {args.runs} alternating sessions (min–max).")
    print("| figure | Vantorel | chromium-bsu | ratio | goal |")
    print("|---|---|---|---|---|")

    def row(label, kind, key, goal, digits=1):
        a, b = ours(kind, key), theirs(kind, key)
        if not b:
            print(f"| {label} | {spread(a, digits)} | — | — | ≤ {goal}× |")
            return
        ratios = [x / y for x, y in zip(a, b)]
        verdict = "met" if statistics.median(ratios) <= goal else "not met"
        print(f"| {label} | {spread(a, digits)} | {spread(b, digits)} | "
              f"{spread(ratios, 2)}× | ≤ {goal}× ({verdict}) |")

    row("private memory in battle, cold (MiB)", "cold", "private_mib", 1.2)
    row("private memory in battle, warm (MiB)", "warm", "private_mib", 1.2)
    row("peak RSS, cold (MiB)", "cold", "peak_rss_mib", 1.2)
    row("peak RSS, warm (MiB)", "warm", "peak_rss_mib", 1.2)
    row("CPU per drawn frame in battle, warm (ms)", "warm", "cpu_ms_per_frame", 0.45, 2)
    row("CPU per drawn frame in battle, cold (ms)", "cold", "cpu_ms_per_frame", 0.45, 2)
    battle = statistics.median(ours("warm", "cpu_ms_per_frame"))
    m = [r["cpu_ms_per_frame"] for r in menu]
    verdict = "met" if statistics.median(m) <= battle else "not met"
    print(f"| CPU per menu frame, warm (ms) | {spread(m, 2)} | — | — | "
          f"≤ the battle's {battle:.2f} ({verdict}) |")
    row("exec → first pixel, warm (ms)", "warm", "first_pixel_ms", 0.5, 0)
    row("exec → first pixel, cold (ms)", "cold", "first_pixel_ms", 0.5, 0)
    for kind in ("cold", "warm"):
        w = ours(kind, "worst_frame_ms")
        verdict = "met" if statistics.median(w) <= 33 else "not met"
        print(f"| worst frame in {args.settle:.0f} s after the first pixel, {kind} (ms) | "
              f"{spread(w)} | — | — | ≤ 33 ms ({verdict}) |")
    fps = ours("warm", "fps")
    print(f"| frames per second in battle, warm | {spread(fps)} | "
          f"{spread(theirs('warm', 'fps')) if theirs('warm', 'fps') else '—'} | | |")

    if args.site:
        # The bytes a first visit fetches, as the README's table counts them.
        out = subprocess.run(["node", os.path.join(os.path.dirname(__file__), "..", "web",
                                                   "site-sizes.js"), args.site],
                             capture_output=True, text=True)
        print()
        print(out.stdout.strip() or out.stderr.strip())
        m = re.search(r"first visit (\d+) bytes with brotli", out.stdout)
        if m:
            total_br = int(m.group(1))
            verdict = "met" if total_br <= 400 * 1000 else "not met"
            print(f"\nbrowser: first visit's download, brotli: {total_br / 1000:.0f} KB "
                  f"(goal ≤ 400 KB, {verdict})")
    if args.web_bench_output and os.path.exists(args.web_bench_output):
        for line in open(args.web_bench_output):
            if line.startswith("web-bench:"):
                print("browser: " + line.split(":", 1)[1].strip())


if __name__ == "__main__":
    sys.exit(main())
