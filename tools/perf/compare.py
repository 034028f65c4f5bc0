#!/usr/bin/env python3
"""Runs Vantorel and chromium-bsu side by side under one Xvfb and prints their figures as ratios.

Each run starts one game in a 540x960 window, takes the time from exec to the first non-black pixel
on the screen, lets it play, then reads the process's CPU time per presented frame over a steady
stretch and its private anonymous memory. The games alternate, run after run, so a slow moment of
the machine falls on both. Called by scripts/perf-compare, which builds what it needs.
"""
import argparse
import ctypes
import gzip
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


def private_anon_mb(pid):
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Anonymous:"):
                return int(line.split()[1]) / 1024
    return float("nan")


class Game:
    def __init__(self, name, argv, home, start_keys=()):
        self.name, self.argv, self.home, self.start_keys = name, argv, home, start_keys


def run_once(game, env, screen, shim, settle, measure):
    counter = tempfile.NamedTemporaryFile(prefix="perf-frames-", delete=False)
    counter.write(b"\0" * 8)
    counter.close()
    run_env = dict(env, HOME=game.home, LD_PRELOAD=shim, PERF_FRAME_FILE=counter.name)
    while screen.lit():  # the last window must be gone
        time.sleep(0.05)
    t0 = time.monotonic()
    proc = subprocess.Popen(game.argv, env=run_env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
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
            with open(counter.name, "rb") as f:
                frames = int.from_bytes(f.read(8), "little")
            return time.monotonic(), cpu_seconds(proc.pid), frames

        a = sample()
        time.sleep(measure)
        b = sample()
        memory = private_anon_mb(proc.pid)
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
        "private_mb": memory,
    }


def spread(values):
    return f"{statistics.median(values):.2f} ({min(values):.2f}–{max(values):.2f})"


def node_brotli_size(raw):
    script = ("const z=require('zlib');const c=[];process.stdin.on('data',d=>c.push(d));"
              "process.stdin.on('end',()=>{const b=z.brotliCompressSync(Buffer.concat(c),"
              "{params:{[z.constants.BROTLI_PARAM_QUALITY]:11}});console.log(b.length)})")
    out = subprocess.run(["node", "-e", script], input=raw, capture_output=True, check=True)
    return int(out.stdout)


def site_download(site):
    """Bytes a first visit fetches: everything the service worker precaches, brotli'd and gzipped."""
    try:
        import brotli
        compress_br = lambda raw: len(brotli.compress(raw, quality=11))
    except ImportError:
        compress_br = node_brotli_size if shutil.which("node") else None
    sw = os.path.join(site, "sw.js")
    if not os.path.exists(sw):
        return None
    text = open(sw).read()
    names = re.findall(r"'\./([^']*)'", text.split("const FILES", 1)[1].split(";", 1)[0])
    rows = []
    for name in names:
        path = os.path.join(site, name or "index.html")
        if not os.path.isfile(path):
            continue
        raw = open(path, "rb").read()
        br = compress_br(raw) if compress_br else None
        rows.append((name or "./ (index.html)", len(raw), len(gzip.compress(raw, 9)), br))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--vantorel", required=True)
    ap.add_argument("--bsu", default="/usr/games/chromium-bsu")
    ap.add_argument("--shim", required=True)
    ap.add_argument("--display", required=True)
    ap.add_argument("--settle", type=float, default=7.0)
    ap.add_argument("--measure", type=float, default=8.0)
    ap.add_argument("--site")
    ap.add_argument("--web-bench-output")
    args = ap.parse_args()

    env = dict(os.environ, DISPLAY=args.display)
    for k in ("SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "LD_PRELOAD"):
        env.pop(k, None)
    work = tempfile.mkdtemp(prefix="perf-compare-")
    try:
        homes = {}
        for n in ("vantorel", "bsu"):
            homes[n] = os.path.join(work, n)
            os.makedirs(homes[n])
        # chromium-bsu has no 540x960 video mode; its configuration file takes any size. Its
        # menu's first item starts a game.
        with open(os.path.join(homes["bsu"], ".chromium-bsu"), "w") as f:
            f.write("full_screen 0\nscreenWidth 540\nscreenHeight 960\nshow_fps 0\n")
        games = [
            Game("vantorel", [args.vantorel, "--window", f"{W}x{H}", "--autoplay", "--seed", "7"],
                 homes["vantorel"]),
            Game("chromium-bsu", [args.bsu, "-w"], homes["bsu"], start_keys=[(1.0, "Return")]),
        ]
        screen = Screen(args.display)
        # One unmeasured run each fills the shader caches: the figures are for a warm start.
        for g in games:
            run_once(g, env, screen, args.shim, 1.0, 0.5)
        results = {g.name: [] for g in games}
        for i in range(args.runs):
            for g in games:
                r = run_once(g, env, screen, args.shim, args.settle, args.measure)
                results[g.name].append(r)
                print(f"run {i + 1}/{args.runs} {g.name:13s} "
                      f"cpu/frame {r['cpu_ms_per_frame']:6.2f} ms at {r['fps']:5.1f} fps, "
                      f"first pixel {r['first_pixel_ms']:6.0f} ms, "
                      f"private {r['private_mb']:5.1f} MB", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    ours, theirs = results["vantorel"], results["chromium-bsu"]
    rows = [
        ("CPU per drawn frame, busy play (ms)", "cpu_ms_per_frame", 0.3),
        ("exec → first non-black pixel, warm (ms)", "first_pixel_ms", 0.5),
        ("private (anonymous) memory (MB)", "private_mb", 0.5),
    ]
    print()
    print(f"| figure | Vantorel | chromium-bsu | ratio median (min–max) | goal |")
    print("|---|---|---|---|---|")
    for label, key, goal in rows:
        a = [r[key] for r in ours]
        b = [r[key] for r in theirs]
        ratios = [x / y for x, y in zip(a, b)]
        verdict = "met" if statistics.median(ratios) <= goal else "not met"
        print(f"| {label} | {spread(a)} | {spread(b)} | {spread(ratios)}× | ≤ {goal}× ({verdict}) |")
    print(f"| frames per second while measured | {spread([r['fps'] for r in ours])} | "
          f"{spread([r['fps'] for r in theirs])} | | |")

    if args.site:
        rows = site_download(args.site)
        if rows:
            total_br = sum(r[3] or 0 for r in rows)
            print()
            print("| file (first visit) | bytes | gzip -9 | brotli -q 11 |")
            print("|---|---|---|---|")
            for name, raw, gz, br in rows:
                print(f"| {name} | {raw} | {gz} | {br if br is not None else '?'} |")
            print(f"| total | {sum(r[1] for r in rows)} | {sum(r[2] for r in rows)} | {total_br} |")
            verdict = "met" if total_br <= 500 * 1000 else "not met"
            print(f"\nbrowser: first visit's download, brotli: {total_br / 1000:.0f} KB "
                  f"(goal ≤ 500 KB, {verdict})")
    if args.web_bench_output and os.path.exists(args.web_bench_output):
        for line in open(args.web_bench_output):
            if line.startswith("web-bench:"):
                print("browser: " + line.split(":", 1)[1].strip() +
                      "  (goal ≤ 600 ms first visit, ≤ 300 ms return visit)")


if __name__ == "__main__":
    sys.exit(main())
