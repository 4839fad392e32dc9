"""The editor at rest under a virtual display: started, its window shown, the pointer left over a
control of the surface picture, and then left alone. Prints, for every thread of the process,
how often it woke (its voluntary and involuntary context switches) per second over the quiet
stretch, and the process's share of one core, against the goals: at most 1 wakeup a second on
the message thread, 2 in all, and 0.1 % of a core. Run once with the simulated surface and once
with the system's MIDI. Needs no special privileges: all of it is read from /proc."""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "support"))
import e2elib as e  # noqa: E402

TITLE = r"^KelvoPro X/XS Tesk V2\.30"
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

GOAL_MESSAGE_THREAD = 1.0
GOAL_ALL_THREADS = 2.0
GOAL_CPU_PERCENT = 0.1


def thread_counts(pid):
    """{tid: (name, context switches so far)} for every thread of the process."""
    counts = {}
    for tid in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, tid)) as f:
                name = f.read().strip()
            switches = 0
            with open("/proc/%d/task/%s/status" % (pid, tid)) as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        switches += int(line.split()[1])
            counts[int(tid)] = (name, switches)
        except OSError:
            pass  # the thread ended while being read
    return counts


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime, the 14th and 15th fields of the line (counted from the pid).
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def measure(app, display, env, settle, seconds):
    proc = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = e.wait_for_window(display, TITLE, timeout=30)
        x, y, width, height = e.settled_geometry(display, window)
        # Where a user would leave it: over a control (the first strip's knob), which has a tooltip.
        e.xdotool(display, "mousemove", "--window", window, 60, 120)
        time.sleep(settle)

        before, cpu_before, started = thread_counts(proc.pid), cpu_seconds(proc.pid), time.monotonic()
        time.sleep(seconds)
        after, cpu_after, ended = thread_counts(proc.pid), cpu_seconds(proc.pid), time.monotonic()

        e.key(display, window, "Escape")
        proc.wait(timeout=20)
    finally:
        if proc.poll() is None:
            proc.kill()

    elapsed = ended - started
    rows = []
    for tid in sorted(set(before) | set(after)):
        name = (after.get(tid) or before.get(tid))[0]
        woke = (after[tid][1] if tid in after else before[tid][1]) - (before[tid][1] if tid in before else 0)
        note = "" if tid in before and tid in after else (" (started)" if tid in after else " (ended)")
        rows.append((tid, name + note, woke / elapsed))
    return rows, (cpu_after - cpu_before) / elapsed * 100.0, elapsed


def report(backend, pid_rows, cpu_percent, elapsed):
    print("editor at rest, %s MIDI, %.1f s:" % (backend, elapsed))
    main_tid = min(tid for tid, _, _ in pid_rows)
    for tid, name, rate in pid_rows:
        role = " [message thread]" if tid == main_tid else ""
        print("  thread %-7d %-28s %7.2f wakeups/s%s" % (tid, name, rate, role))
    message = next(rate for tid, _, rate in pid_rows if tid == main_tid)
    total = sum(rate for _, _, rate in pid_rows)
    print("  message thread: %.2f wakeups/s; goal %.0f; ratio %.2f" % (message, GOAL_MESSAGE_THREAD, message / GOAL_MESSAGE_THREAD))
    print("  all threads: %.2f wakeups/s; goal %.0f; ratio %.2f" % (total, GOAL_ALL_THREADS, total / GOAL_ALL_THREADS))
    print("  CPU: %.3f %% of a core; goal %.1f %%; ratio %.2f" % (cpu_percent, GOAL_CPU_PERCENT, cpu_percent / GOAL_CPU_PERCENT))
    return message <= GOAL_MESSAGE_THREAD and total <= GOAL_ALL_THREADS and cpu_percent <= GOAL_CPU_PERCENT


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--seconds", type=float, default=10.0)
    parser.add_argument("--settle", type=float, default=7.0,
                        help="seconds between the pointer's last move and the measurement "
                             "(a tooltip shown under a resting pointer goes after 5 s)")
    args = parser.parse_args()

    met = True
    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        for backend in ("simulated", "system"):
            env["TESK_MIDI"] = backend
            rows, cpu, elapsed = measure(args.app, display, env, args.settle, args.seconds)
            met = report(backend, rows, cpu, elapsed) and met

    print("editor at rest: %s" % ("within the goals" if met else "OVER the goals"))


if __name__ == "__main__":
    main()
