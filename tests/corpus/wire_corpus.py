#!/usr/bin/env python3
"""The wire bytes of a corpus of maps and editing sequences, held against a recording.

    wire_corpus.py --driver PATH [--record]

Every scenario starts from a fresh settings folder (the factory maps). Its steps run in one
driver process; "restart" ends the process (which writes the settings, as quitting the editor
does) and starts the next one on the same folder. Each "send" gives one line of wire bytes.

Without --record the lines are compared with tests/corpus/wire_corpus.txt: all must be equal,
except in the scenarios listed in MENDED, where the recording kept a fault that is mended
since: there the named transfers must differ from the recording and equal another transfer of
the same scenario that the fault did not touch; and except for the seeds listed in
tests/corpus/refused_seeds.txt, files that are not whole maps, which the loader took when the
recording was made and refuses since: their scenario must say "load failed" and then send the
factory MCP map, as recorded in factory-0-94."""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDING = os.path.join(HERE, "wire_corpus.txt")
SEEDS = os.path.join(HERE, "..", "fuzz", "corpus", "map_file")
REFUSED = os.path.join(HERE, "refused_seeds.txt")

# Fader 3 (id 106) as control change 100 on channel 11, button REC 5 (id 5) as program change
# 9 on channel 2, knob 2 (id 96) as pitch bend on channel 16, User B (id 114) as note 126.
EDITS = ("type 106 11 chan 106 11 value 106 100 type 5 12 chan 5 2 value 5 9 "
         "type 96 14 chan 96 16 value 114 126")

SCENARIOS = [
    # The factory map of every offered mode, for both models.
    *[("factory-%s-%d" % (mode, pid), "pid %d mode %d send" % (pid, mode))
      for pid in (94, 130) for mode in range(4)],
    # User Defined edits, then what another mode's map goes through.
    ("ud-edits", "mode 3 %s send" % EDITS),
    ("ud-edits-mcp-reset", "mode 3 %s send mode 0 reset mode 3 send restart send" % EDITS),
    ("ud-edits-logic-reset", "mode 3 %s send mode 1 reset send mode 3 send" % EDITS),
    ("ud-edits-hui-reset", "mode 3 %s send mode 2 reset send mode 3 send" % EDITS),
    ("ud-edits-mcp-reset-undone", "mode 3 %s mode 0 reset undo send mode 3 send" % EDITS),
    ("ud-edits-mcp-reset-undo-redo", "mode 3 %s send mode 0 reset undo redo mode 3 send" % EDITS),
    ("ud-reset-undo-redo", "mode 3 %s reset send undo send redo send undo send" % EDITS),
    ("ud-undo-each-edit", "mode 3 %s undo send undo send undo undo undo send redo redo send" % EDITS),
    ("ud-edits-mode-switches", "mode 3 %s mode 0 mode 1 mode 2 mode 3 send undo send undo undo send" % EDITS),
    ("ud-edits-restart", "mode 3 %s restart send mode 0 reset mode 3 send" % EDITS),
    ("ud-edits-model-xs", "pid 130 mode 3 %s send pid 94 send" % EDITS),
    # Files: saved and loaded in each mode.
    ("ud-file-roundtrip", "mode 3 %s save ud.tesk reset send load ud.tesk send mode 0 reset mode 3 send" % EDITS),
    ("ud-file-after-mcp-reset", "mode 3 %s save ud.tesk mode 0 reset load ud.tesk send undo mode 3 send" % EDITS),
    ("mcp-file-into-ud-session", "mode 3 %s mode 0 save mcp.tesk mode 3 load mcp.tesk send mode 3 send" % EDITS),
    ("logic-file-load-undo", "mode 1 save logic.tesk mode 3 %s load logic.tesk send undo send" % EDITS),
    ("hui-file-load-reset", "mode 2 save hui.tesk mode 3 %s load hui.tesk reset send mode 3 send" % EDITS),
    ("ud-file-restart", "mode 3 %s save ud.tesk mode 3 reset restart load ud.tesk send restart send" % EDITS),
    # Each mode's own R and undo.
    *[("mode-%d-reset-undo" % mode, "mode %d reset send undo send redo send" % mode) for mode in range(4)],
]

# The recording kept the fault by which building or resetting the MCP or Logic map also reset
# the User Defined map's message types and channels (while its tree kept them). Now one map's
# transfer follows from that map alone. (scenario, transfer that differs, transfer it must equal)
MENDED = [
    ("ud-edits-mcp-reset", 1, 0),
    ("ud-edits-logic-reset", 2, 0),
    ("ud-edits-mcp-reset-undo-redo", 1, 0),
    ("ud-edits-restart", 1, 0),
    ("ud-file-roundtrip", 2, 1),
    ("ud-file-after-mcp-reset", 1, 0),
    # R on the factory MCP map changed nothing but the User Defined tables, so the undo step it
    # made undid only that; now it makes no step, and the undo goes back to User Defined.
    ("ud-edits-mcp-reset-undone", 0, 1),
]


def seed_scenarios():
    for name in sorted(os.listdir(SEEDS)):
        yield ("seed-" + name, "load %s send" % os.path.join(os.path.abspath(SEEDS), name))


def run(driver, steps):
    """The transfers of one scenario, a line each."""
    lines = []
    with tempfile.TemporaryDirectory(prefix="wire-corpus-") as folder:
        settings = os.path.join(folder, "settings")
        files = os.path.join(folder, "files")
        os.makedirs(settings)
        os.makedirs(files)
        env = dict(os.environ, TESK_SETTINGS_DIR=settings)
        for segment in steps.split(" restart "):
            out = subprocess.run([driver, "--settings", settings, "--files", files] + segment.split(),
                                 env=env, capture_output=True, text=True, timeout=120)
            if out.returncode != 0:
                raise SystemExit("driver failed on %r: %s" % (segment, out.stderr))
            lines += out.stdout.splitlines()
    return lines


def read_refused():
    with open(REFUSED, encoding="ascii") as f:
        return {"seed-" + line.strip() for line in f if line.strip() and not line.startswith("#")}


def read_recording():
    recorded = {}
    with open(RECORDING, encoding="ascii") as f:
        for line in f:
            name, index, wire = line.rstrip("\n").split("\t")
            recorded.setdefault(name, []).append(wire)
    return recorded


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--driver", required=True)
    parser.add_argument("--record", action="store_true")
    args = parser.parse_args()

    scenarios = SCENARIOS + list(seed_scenarios())
    results = {name: run(args.driver, steps) for name, steps in scenarios}

    if args.record:
        with open(RECORDING, "w", encoding="ascii") as f:
            for name, _ in scenarios:
                for index, wire in enumerate(results[name]):
                    f.write("%s\t%d\t%s\n" % (name, index, wire))
        print("recorded %d transfers of %d scenarios" % (sum(map(len, results.values())), len(scenarios)))
        return 0

    recorded = read_recording()
    refused = read_refused()
    mended = {(name, index): equal_to for name, index, equal_to in MENDED}
    problems = []
    compared = 0
    for name, _ in scenarios:
        got, want = results[name], recorded.get(name)
        if name in refused:
            compared += 1
            if got != ["load failed", recorded["factory-0-94"][0]]:
                problems.append("%s: not refused with the factory MCP map left current" % name)
            continue
        if want is None or len(got) != len(want):
            problems.append("%s: %d transfers, the recording has %s" % (name, len(got), None if want is None else len(want)))
            continue
        for index, (now, then) in enumerate(zip(got, want)):
            compared += 1
            if (name, index) not in mended:
                if now != then:
                    problems.append("%s, transfer %d: differs from the recording" % (name, index))
                continue
            if now == then:
                problems.append("%s, transfer %d: still as recorded, with the fault" % (name, index))
            equal_to = mended[(name, index)]
            if equal_to is not None and now != got[equal_to]:
                problems.append("%s, transfer %d: differs from transfer %d" % (name, index, equal_to))

    for problem in problems:
        print(problem)
    print("%d transfers compared, %d as mended, %d files refused since, %d problems"
          % (compared, len(mended), len(refused), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
