"""A failing end-to-end test keeps its evidence: the screen of its display at the failure and the
output of every program it started, whether that program still runs or has already ended."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPORT = os.path.join(HERE, "..", "support")

# A test that starts one program that ends at once and one that keeps running, then fails.
FAILING_TEST = r'''
import sys, time
sys.path.insert(0, %r)
import e2elib as e

def main():
    with e.virtual_display() as display:
        ended = e.start(["sh", "-c", "echo said before ending; exit 3"], dict(DISPLAY=display, PATH="/usr/bin:/bin"), "ender")
        running = e.start(["sh", "-c", "echo said while running; exec sleep 60"], dict(PATH="/usr/bin:/bin"), "runner")
        e.wait_until(lambda: ended.poll() is not None and "running" in running.output(), 10, what="both to speak")
        e.check(False, "the deliberate failure")

e.run_test(main)
'''


def main():
    with tempfile.TemporaryDirectory(prefix="tesk-evidence-") as artefacts:
        script = os.path.join(artefacts, "failing.py")
        with open(script, "w") as f:
            f.write(FAILING_TEST % SUPPORT)

        run = subprocess.run([sys.executable, script], env=dict(os.environ, TESK_ARTEFACTS=artefacts),
                             capture_output=True, text=True, timeout=60)
        out = run.stdout + run.stderr
        problems = []
        if run.returncode == 0:
            problems.append("the failing test passed")
        for text in ("the deliberate failure", "said before ending", "exited 3", "said while running",
                     "still running: ended"):
            if text not in out:
                problems.append("the report lacks %r" % text)

        shots = os.listdir(os.path.join(artefacts, "failures")) if os.path.isdir(os.path.join(artefacts, "failures")) else []
        if not any(name.endswith(".png") and os.path.getsize(os.path.join(artefacts, "failures", name)) > 0 for name in shots):
            problems.append("no screenshot of the display was kept")

        if problems:
            print("\n".join(problems))
            print(out[-3000:])
            sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
