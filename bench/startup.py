#!/usr/bin/python3
"""Start-up of the calculator against a bare Qt Widgets window, side by side under Xvfb.

Measures, for each program, the time from launch to its top-level window being mapped, and
its peak resident memory (VmHWM) once the window is up; runs the two alternately and prints
the medians and their ratios.

    startup.py PROGRAM BARE_PROGRAM [--runs N] [--max-ratio R]

Exits 1 if a ratio exceeds R in each of three measurements: a real regression shows in all,
the noise of a busy machine seldom twice. Needs Xvfb and python3-xlib (Debian packages).
"""

import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

from Xlib import X, display as xdisplay


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = os.read(read_end, 16).decode().strip()
    os.close(read_end)
    return server, ":" + number


def measure(program, display_name, title):
    """Seconds from launch to the map of a top-level window with the title; peak KiB."""
    d = xdisplay.Display(display_name)
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    env = dict(os.environ, DISPLAY=display_name, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
    env.pop("WAYLAND_DISPLAY", None)
    start = time.perf_counter()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    mapped = None
    deadline = start + 20
    while mapped is None and time.perf_counter() < deadline:
        if d.pending_events() == 0:
            select.select([d.fileno()], [], [], 0.05)
            if d.pending_events() == 0:
                continue
        event = d.next_event()
        if event.type == X.MapNotify:
            name = event.window.get_wm_name()
            if name == title:
                mapped = time.perf_counter() - start
    time.sleep(0.3)  # let the first paint settle before reading the peak
    with open(f"/proc/{process.pid}/status") as status:
        peak = next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
    process.terminate()
    process.wait(10)
    d.close()
    if mapped is None:
        raise SystemExit(f"{program} mapped no window named {title!r}")
    return mapped, peak


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("bare")
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--max-ratio", type=float, default=0.0)
    args = parser.parse_args()

    server, display_name = start_xvfb()
    try:
        measure(args.bare, display_name, "Bare")  # warm the file cache for both
        measure(args.program, display_name, "Vantorel")
        attempts = 3 if args.max_ratio else 1
        for attempt in range(1, attempts + 1):
            ratios = report(args, display_name)
            if not args.max_ratio or max(ratios) <= args.max_ratio:
                break
            print(f"a ratio exceeds {args.max_ratio} (measurement {attempt} of {attempts})")
        else:
            return 1
    finally:
        server.terminate()
        server.wait()
    if args.max_ratio:
        print("startup: 2 passed, 0 failed")
    return 0


def report(args, display_name):
    """Runs the two alternately, prints medians and ratios, returns the ratios."""
    times = {"vantorel": [], "bare": []}
    peaks = {"vantorel": [], "bare": []}
    for _ in range(args.runs):
        for key, program, title in (("vantorel", args.program, "Vantorel"),
                                    ("bare", args.bare, "Bare")):
            mapped, peak = measure(program, display_name, title)
            times[key].append(mapped)
            peaks[key].append(peak)
    t_v, t_b = statistics.median(times["vantorel"]), statistics.median(times["bare"])
    p_v, p_b = statistics.median(peaks["vantorel"]), statistics.median(peaks["bare"])
    print(f"{'':10} {'to mapped window':>18} {'peak memory':>14}")
    print(f"{'vantorel':10} {t_v * 1000:15.1f} ms {p_v / 1024:11.1f} MiB")
    print(f"{'bare Qt':10} {t_b * 1000:15.1f} ms {p_b / 1024:11.1f} MiB")
    print(f"{'ratio':10} {t_v / t_b:18.3f} {p_v / p_b:14.3f}   (medians of {args.runs} runs each)")
    return t_v / t_b, p_v / p_b

if __name__ == "__main__":
    sys.exit(main())
