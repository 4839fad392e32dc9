"""The tesk tool's map commands as a user runs them, against the simulated surface: the log of
what the surface received, its pacing, and the tool's answers to mistakes."""

import argparse
import os
import tempfile

import e2elib as e


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    tesk = parser.parse_args().tesk

    with e.private_folders() as (root, env):
        env["TESK_MIDI"] = "simulated"
        log = os.path.join(root, "sim.log")
        env["TESK_SIM_LOG"] = log

        run = e.tool_runner(tesk, env, root)

        # The wire sequence of the factory User Defined map, then the same map sent for real.
        wire = run("wire", "--mode", "user-defined").stdout.splitlines()
        e.check(len(wire) == 262, "wire printed %d lines" % len(wire))

        sent = run("send", "--mode", "user-defined", "--port", "Kelvo Pro X")
        e.check(sent.stdout.strip() == "Done!", "send printed %r" % sent.stdout)

        entries = [entry for entry in e.parse_sim_log(log) if entry[1] == "rx"]
        e.check(len(entries) == 262, "the surface received %d messages, expected 262" % len(entries))
        e.check(all(entry[2] == "Kelvo Pro X" for entry in entries), "messages logged on another port")
        received = [" ".join("%02X" % b for b in entry[3]) for entry in entries]
        e.check(received == wire, "the surface received another sequence than tesk wire prints")

        unpaced = {32, 261}  # the start and the end message
        # The log has microsecond resolution: compare whole microseconds.
        gaps = [round((entries[i + 1][0] - entries[i][0]) * 1e6) for i in range(261) if i not in unpaced]
        e.check(min(gaps) >= 2000, "a paced gap of %d us is under 2 ms" % min(gaps))

        # A file of a mode travels with that mode's number in its start message.
        run("save", "--mode", "logic", "logic.tesk")
        e.check(run("wire", "logic.tesk").stdout == run("wire", "--mode", "logic").stdout,
                "a saved factory map sends differently from the factory map")
        shown = run("show", "logic.tesk").stdout.splitlines()
        e.check(len(shown) == 2 + 114, "show printed %d lines" % len(shown))
        e.check(run("wire", "--mode", "logic", "--model", "xs").stdout.splitlines()[32] ==
                "F0 1D 03 01 02 00 02 7F F7", "the XS start message is wrong")

        # Mistakes get one line on stderr and a non-zero status, never a crash.
        mistakes = [
            (["send", "--mode", "user-defined", "--port", "Nope"], 1, "Nope: device does not exist"),
            (["send", "--mode", "user-defined"], 2, "--port"),
            (["wire", "--mode", "hui"], 2, "unknown mode"),
            (["wire", "missing.tesk"], 2, "no such file"),
            (["wire", "--mode", "logic", "--frobnicate"], 2, "unknown option"),
            (["wire", "--mode", "logic", "--model", "xxl"], 2, "--model"),
            (["show"], 2, "FILE"),
            (["save", "--mode", "logic"], 2, "FILE"),
            (["bogus"], 2, "unknown command"),
        ]
        for args, status, text in mistakes:
            result = run(*args, expect=status)
            output = (result.stdout + result.stderr).strip()
            e.check(text in output and len(output.splitlines()) == 1,
                    "tesk %s answered %r" % (" ".join(args), output))

        not_a_map = os.path.join(root, "notes.tesk")
        with open(not_a_map, "w") as f:
            f.write("shopping list")
        result = run("send", not_a_map, "--port", "Kelvo Pro X", expect=2)
        e.check("Could not load mapping data" in result.stderr, "a bad file gave %r" % result.stderr)

        for command in ([], ["ports"], ["show"], ["wire"], ["save"], ["send"]):
            result = run(*(command + ["--help"]))
            e.check("Usage:" in result.stdout, "no usage for %r" % command)


if __name__ == "__main__":
    e.run_test(main)
