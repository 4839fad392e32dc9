"""The tesk tool at the edges of the system: files it writes on a disk that fills up part-way,
over files it must not replace and over files whose permissions it must keep; numbers that are
not whole or out of range; and text that must not reach the terminal raw."""

import argparse
import os
import resource
import signal
import stat
import subprocess

import e2elib as e


def limited_to(size):
    """A preexec_fn under which no file may grow past `size` bytes: the write that would goes
    short and the next one fails, as on a disk that fills up."""
    def limit():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (size, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
    return limit


def kind_of(path):
    """What a path is, links not followed: 'file', 'folder', 'pipe', 'link' or None."""
    if not os.path.lexists(path):
        return None
    mode = os.lstat(path).st_mode
    for test, name in ((stat.S_ISLNK, "link"), (stat.S_ISDIR, "folder"), (stat.S_ISFIFO, "pipe"), (stat.S_ISREG, "file")):
        if test(mode):
            return name
    return "other"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    tesk = parser.parse_args().tesk

    with e.private_folders() as (root, env):
        run = e.tool_runner(tesk, env, root)

        def run_limited(args, size):
            return subprocess.run([tesk] + args, env=env, cwd=root, capture_output=True, text=True, timeout=60,
                                  preexec_fn=limited_to(size))

        def leftovers():
            return [name for name in os.listdir(root) if name.endswith(".partial")]

        # --- A disk that fills up part-way: the old file stays whole, and the tool says so.
        commands = [
            ("save", ["save", "--mode", "logic"], "map.tesk"),
            ("render PNG", ["render", "--mode", "logic", "--scale", "1", "--out"], "picture.png"),
            ("render SVG", ["render", "--mode", "logic", "--out"], "picture.svg"),
        ]
        for what, args, name in commands:
            path = os.path.join(root, name)
            with open(path, "wb") as f:
                f.write(b"the earlier file")
            full = run_limited(args + [name], 2048)
            e.check(full.returncode == 1 and "File too large" in full.stderr and "Wrote" not in full.stdout,
                    "%s on a full disk: status %d, %r %r" % (what, full.returncode, full.stdout, full.stderr))
            e.check(read(path) == b"the earlier file", "%s on a full disk changed the earlier file" % what)
            e.check(leftovers() == [], "%s left %r behind" % (what, leftovers()))

            # The same with room enough: the file is replaced whole, its permission bits kept.
            os.chmod(path, 0o640)
            run(*(args + [name]))
            e.check(read(path) != b"the earlier file" and stat.S_IMODE(os.stat(path).st_mode) == 0o640,
                    "%s: mode %o after a save" % (what, stat.S_IMODE(os.stat(path).st_mode)))

        # --- Only regular files are replaced.
        os.mkfifo(os.path.join(root, "pipe.tesk"))
        os.mkfifo(os.path.join(root, "pipe.png"))
        os.mkdir(os.path.join(root, "folder.tesk"))
        os.mkdir(os.path.join(root, "folder.svg"))
        os.symlink("/dev/null", os.path.join(root, "device.tesk"))
        os.symlink("/dev/null", os.path.join(root, "device.png"))
        special = [
            (["save", "--mode", "logic", "pipe.tesk"], "pipe.tesk", "pipe", "it is a named pipe"),
            (["save", "--mode", "logic", "folder.tesk"], "folder.tesk", "folder", "it is a folder"),
            (["save", "--mode", "logic", "device.tesk"], "device.tesk", "link", "it is a device"),
            (["render", "--mode", "logic", "--out", "pipe.png"], "pipe.png", "pipe", "it is a named pipe"),
            (["render", "--mode", "logic", "--out", "folder.svg"], "folder.svg", "folder", "it is a folder"),
            (["render", "--mode", "logic", "--out", "device.png"], "device.png", "link", "it is a device"),
        ]
        for args, name, kind, text in special:
            result = run(*args, expect=1)
            e.check(text in result.stderr and "Wrote" not in result.stdout,
                    "tesk %s answered %r %r" % (" ".join(args), result.stdout, result.stderr))
            e.check(kind_of(os.path.join(root, name)) == kind, "tesk %s: %s is now a %s" % (" ".join(args), name, kind_of(os.path.join(root, name))))
        e.check(stat.S_ISCHR(os.stat("/dev/null").st_mode), "/dev/null is no longer a device")

        # --- Numbers: whole and in range, or refused as a usage error, before anything is done.
        with open(os.path.join(root, "kelvo_pro_x_1.0.bin"), "wb") as f:
            f.write(bytes(2048))
        simulated = dict(env, TESK_MIDI="simulated")
        numbers = [
            # arguments, environment, text on stderr
            (["recover", "--product", "4294967390", "--file", "kelvo_pro_x_1.0.bin"], env, "unknown product id"),
            (["recover", "--product", "94x", "--file", "kelvo_pro_x_1.0.bin"], env, "unknown product id"),
            (["recover", "--product", "-94", "--file", "kelvo_pro_x_1.0.bin"], env, "unknown product id"),
            (["firmware", "list", "-"], env, "a whole number from 1 to 1999"),
            (["firmware", "list", "4294967390"], env, "a whole number from 1 to 1999"),
            (["firmware", "list", "0"], env, "a whole number from 1 to 1999"),
            (["firmware", "list", "9.4"], env, "a whole number from 1 to 1999"),
            (["monitor", "--port", "Kelvo Pro X", "--seconds", "0.5"], simulated, "--seconds takes a whole number"),
            (["monitor", "--port", "Kelvo Pro X", "--seconds", "1e9"], simulated, "--seconds takes a whole number"),
            (["monitor", "--port", "Kelvo Pro X", "--seconds", "18446744073709551617"], simulated, "--seconds takes a whole number"),
            (["render", "--mode", "logic", "--out", "x.png", "--scale", "4294967297"], env, "--scale takes a whole number"),
            (["ports"], dict(simulated, TESK_SIM_FAULTS="silent-block=4294967297"), "silent-block=4294967297"),
            (["ports"], dict(simulated, TESK_SIM_FAULTS="late-ack=3:4294967796"), "late-ack=3:4294967796"),
            (["ports"], dict(simulated, TESK_SIM_FAULTS="ack-delay=-5"), "ack-delay=-5"),
            (["ports"], dict(simulated, TESK_SIM_FAULTS="unplug-at-block=1e3"), "unplug-at-block=1e3"),
            (["ports"], dict(simulated, TESK_SIM_UPGRADE_ID="4294967390"), "TESK_SIM_UPGRADE_ID=4294967390"),
        ]
        for args, environment, text in numbers:
            result = subprocess.run([tesk] + args, env=environment, cwd=root, capture_output=True, text=True, timeout=60)
            e.check(result.returncode == 2 and text in result.stderr and len(result.stderr.strip().splitlines()) == 1,
                    "tesk %s: status %d, %r" % (" ".join(args), result.returncode, result.stderr))

        # --- Text from outside reaches the terminal escaped: no fake rows, no reordered lines.
        shown = subprocess.run([tesk, "ports"], env=dict(simulated, TESK_SIM_DEVICE="Kelvo\u202e Pro X"), cwd=root,
                               capture_output=True, text=True, timeout=60)
        e.check(shown.returncode == 0 and "\u202e" not in shown.stdout and "Kelvo\\u202e Pro X" in shown.stdout,
                "ports printed %r" % shown.stdout)
        for args in (["show", "evil\nmode: mackie (MCP)\r\x1b[2J.tesk"], ["identify", "Kelvo\tPro\nX\u2066"]):
            result = subprocess.run([tesk] + args, env=env, cwd=root, capture_output=True, text=True, timeout=60)
            e.check(len(result.stderr.strip().splitlines()) == 1 and not any(c in result.stderr.strip() for c in "\t\r\x1b\u2066"),
                    "tesk %r answered %r" % (args, result.stderr))


if __name__ == "__main__":
    e.run_test(main)
