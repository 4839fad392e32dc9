"""The Windows tool under Wine against the Linux tool, for the same inputs: what `wire`,
`show --json` and `diff` print (and their exit status), the SVG `render --out` writes, and the
simulated surface's log of a `send` (but for its times) must be the same bytes. The inputs are the factory maps of every mode, saved maps (one edited, one
under a name that is not ASCII, one that is not a map), and both models. Prints how many
comparisons were made."""

import argparse
import os
import re

import e2elib as e
import winelib as w


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk-linux", required=True)
    parser.add_argument("--tesk-windows", required=True)
    parser.add_argument("--wine", required=True)
    args = parser.parse_args()
    e.check(os.path.isfile(args.tesk_linux), "the Linux tool %s is missing (build it first: scripts/build.sh)" % args.tesk_linux)

    with e.private_folders() as (root, env):
        linux_env = dict(env)
        windows_env = w.windows_env(env, ["TESK_SETTINGS_DIR"])

        def linux(*arguments, extra={}):
            return w.run([args.tesk_linux] + list(arguments), dict(linux_env, **extra), root)

        def windows(*arguments, extra={}):
            return w.run([args.wine, args.tesk_windows] + list(arguments), dict(windows_env, **extra), root)

        # Inputs, made by the Linux tool and by hand.
        modes = ["mackie", "logic", "pro-tools", "user-defined"]
        files = []
        for mode in modes:
            e.check(linux("save", "--mode", mode, mode + ".tesk").returncode == 0, "saving %s failed" % mode)
            files.append(mode + ".tesk")

        with open(os.path.join(root, "user-defined.tesk"), encoding="utf-8") as f:
            factory = f.read()
        edited = re.sub(r'(<control id="95" [^>]*chan=")\d+(" value=")\d+', r'\g<1>5\g<2>40', factory, count=1)
        e.check(edited != factory, "the edit did not apply")
        for name in ("edited.tesk", "caf\u00e9 \u266b.tesk"):
            with open(os.path.join(root, name), "w", encoding="utf-8") as f:
                f.write(edited)
            files.append(name)
        with open(os.path.join(root, "not-a-map.tesk"), "w", encoding="utf-8") as f:
            f.write("<modes/>")

        comparisons = []
        for mode in modes:
            for model in ("x", "xs"):
                comparisons.append(("wire", "--mode", mode, "--model", model))
        for name in files + ["not-a-map.tesk"]:
            comparisons.append(("wire", name))
            comparisons.append(("show", "--json", name))
        comparisons.append(("diff", "user-defined.tesk", "edited.tesk"))
        comparisons.append(("diff", "--mode", "mackie", "--mode", "logic"))
        comparisons.append(("diff", "edited.tesk", "caf\u00e9 \u266b.tesk"))
        comparisons.append(("diff", "--mode", "logic", "not-a-map.tesk"))

        failures = []
        compared = 0
        for arguments in comparisons:
            a, b = linux(*arguments), windows(*arguments)
            compared += 1
            if (a.returncode, a.stdout) != (b.returncode, b.stdout):
                failures.append("tesk %s: Linux exit %d, %d bytes; Windows exit %d, %d bytes"
                                % (" ".join(arguments), a.returncode, len(a.stdout), b.returncode, len(b.stdout)))

        # The picture, written by each into a file of its own.
        for source in (["--mode", "mackie"], ["--mode", "user-defined", "--model", "xs"], ["edited.tesk"]):
            outputs = []
            for tool, name in ((linux, "linux.svg"), (windows, "windows.svg")):
                target = os.path.join(root, name)
                if os.path.exists(target):
                    os.remove(target)
                result = tool("render", *source, "--out", name)
                e.check(result.returncode == 0, "render %s failed: %s" % (" ".join(source), result.stderr.decode(errors="replace")))
                with open(target, "rb") as f:
                    outputs.append(f.read())
            compared += 1
            if outputs[0] != outputs[1]:
                failures.append("render %s: the SVGs differ (%d and %d bytes)" % (" ".join(source), len(outputs[0]), len(outputs[1])))

        # A map sent to the simulated surface: its log is the same but for the times.
        logs = []
        for tool, name in ((linux, "linux.log"), (windows, "windows.log")):
            result = tool("send", "edited.tesk", "--port", "Kelvo Pro X", extra={"TESK_MIDI": "simulated", "TESK_SIM_LOG": name})
            e.check(result.returncode == 0, "send failed: %s" % result.stderr.decode(errors="replace"))
            with open(os.path.join(root, name), "rb") as f:
                logs.append([line.split(b"\t", 1)[1] for line in f.read().split(b"\n") if line])
        compared += 1
        if logs[0] != logs[1] or len(logs[0]) != 262:
            failures.append("send: the simulated surface's logs differ (%d and %d lines)" % (len(logs[0]), len(logs[1])))

        e.check(not failures, "the Windows tool differs from the Linux one:\n  " + "\n  ".join(failures))
        print("%d comparisons, all the same bytes" % compared)


if __name__ == "__main__":
    e.run_test(main)
