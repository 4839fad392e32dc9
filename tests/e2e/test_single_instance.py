"""Two real processes of a stand-in program: the second hands its command line to the first and
ends; a killed first instance leaves nothing behind that stops the next start."""

import argparse
import os
import subprocess

import e2elib as e


def start_primary(probe, env):
    proc = subprocess.Popen([probe], env=env, stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline().strip()
    e.check(line == "primary", "first start printed %r, expected 'primary'" % line)
    return proc


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    probe = parser.parse_args().probe

    with e.private_folders() as (root, env):
        first = start_primary(probe, env)
        try:
            second = subprocess.run([probe, "hello", "world"], env=env, capture_output=True, text=True, timeout=20)
            e.check(second.returncode == 0 and second.stdout.strip() == "handed-over",
                    "second start: status %d, output %r" % (second.returncode, second.stdout))
            out, _ = first.communicate(timeout=20)
            e.check(first.returncode == 0 and out.strip() == "received: hello world",
                    "first instance: status %r, output %r" % (first.returncode, out))
        finally:
            if first.poll() is None:
                first.kill()

        # The lock dies with its holder: after a hard kill the next start is the primary again.
        crashed = start_primary(probe, env)
        crashed.kill()
        crashed.wait(timeout=10)
        again = start_primary(probe, env)
        again.kill()
        again.wait(timeout=10)

        # The folder holding the socket is private to the user.
        mode = os.stat(env["XDG_RUNTIME_DIR"]).st_mode & 0o777
        e.check(mode == 0o700, "runtime folder mode is %o" % mode)


if __name__ == "__main__":
    e.run_test(main)
