"""Start-up of the real editor under a virtual display: process start to window shown, and the
process's peak resident memory. Prints the medians against the goals (300 ms, 60 MB)."""

import argparse
import os
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "e2e"))
import e2elib as e  # noqa: E402

TITLE = r"^KelvoPro X/XS Tesk V2\.30$"


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def one_run(app, display, env):
    started = time.monotonic()
    proc = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = e.wait_until(lambda: (e.find_windows(display, TITLE) or [None])[0], 30, interval=0.001,
                              what="the editor window")
        shown = time.monotonic()
        time.sleep(1.0)  # let it settle, then read its peak
        peak = peak_rss_mb(proc.pid)
        e.key(display, window, "Escape")
        proc.wait(timeout=20)
        return (shown - started) * 1000.0, peak
    finally:
        if proc.poll() is None:
            proc.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        one_run(args.app, display, env)  # warm the file cache
        results = [one_run(args.app, display, env) for _ in range(args.runs)]

    start_ms = statistics.median(r[0] for r in results)
    peak_mb = statistics.median(r[1] for r in results)
    print("editor start-up (process start to window shown, median of %d): %.0f ms; goal 300 ms; ratio %.2f"
          % (args.runs, start_ms, start_ms / 300.0))
    print("editor peak resident memory (median): %.1f MB; goal 60 MB; ratio %.2f" % (peak_mb, peak_mb / 60.0))


if __name__ == "__main__":
    main()
