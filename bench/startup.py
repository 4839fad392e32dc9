"""Start-up of the real editor under a virtual display: process start to its window shown (the
display's own MapNotify for it, read from a watcher started beforehand, so nothing polls while
the editor starts), and the process's peak resident memory. Prints the medians against the goals
(100 ms, 25 MB), with every run's time and how busy the machine was (its load average), since a
busy machine starts programs slower."""

import argparse
import os
import queue
import re
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import e2elib as e  # noqa: E402

GOAL_MS = 100
GOAL_MB = 25
MAPPED = re.compile(r"^MapNotify event.*window (0x[0-9a-f]+)")


def peak_rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


class MapWatcher:
    """Every top-level window mapped on the display, with the moment its event arrived."""

    def __init__(self, display):
        env = dict(os.environ, DISPLAY=display)
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.mapped = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        time.sleep(0.5)  # watching before anything starts

    def _read(self):
        for line in self.proc.stdout:
            match = MAPPED.match(line.strip())
            if match:
                self.mapped.put((time.monotonic(), match.group(1)))

    def next_window(self, timeout):
        try:
            return self.mapped.get(timeout=timeout)
        except queue.Empty:
            raise e.E2EFailure("no window was shown within %d s" % timeout)

    def close(self):
        self.proc.kill()
        self.proc.wait()


def one_run(app, display, env, watcher):
    started = time.monotonic()
    proc = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shown, window = watcher.next_window(30)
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
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        watcher = MapWatcher(display)
        try:
            one_run(args.app, display, env, watcher)  # warm the file cache; the settings are written from here on
            load = os.getloadavg()[0]
            results = [one_run(args.app, display, env, watcher) for _ in range(args.runs)]
        finally:
            watcher.close()

    start_ms = statistics.median(r[0] for r in results)
    peak_mb = statistics.median(r[1] for r in results)
    print("machine load average before measuring: %.2f (%d cores)" % (load, os.cpu_count()))
    print("editor start-up (process start to window shown, median of %d): %.0f ms (%s); goal %d ms; ratio %.2f"
          % (args.runs, start_ms, ", ".join("%.0f" % r[0] for r in results), GOAL_MS, start_ms / GOAL_MS))
    print("editor peak resident memory (median): %.1f MB; goal %d MB; ratio %.2f" % (peak_mb, GOAL_MB, peak_mb / GOAL_MB))


if __name__ == "__main__":
    main()
