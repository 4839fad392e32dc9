"""Two real processes of a stand-in program: the second hands its arguments to the first and
ends; a killed first instance leaves nothing behind that stops the next start; arguments
travel exactly; no client of the socket can end the first; a first instance that does not
answer is waited for a bounded time; a runtime folder too deep for a socket address is not
used."""

import argparse
import fcntl
import json
import os
import socket
import subprocess
import time

import e2elib as e

KEY = "Tesk_Probe_Test"


def start_primary(probe, env):
    proc = subprocess.Popen([probe], env=env, stdout=subprocess.PIPE, text=True)
    line = proc.stdout.readline().strip()
    e.check(line == "primary", "first start printed %r, expected 'primary'" % line)
    return proc


def hand_over(probe, env, *args):
    second = subprocess.run([probe] + list(args), env=env, capture_output=True, text=True, timeout=20)
    e.check(second.returncode == 0 and second.stdout.strip() == "handed-over",
            "second start: status %d, output %r %r" % (second.returncode, second.stdout, second.stderr))


def finish(first):
    """The first instance's report of what it received, once it ended."""
    out, _ = first.communicate(timeout=20)
    e.check(first.returncode == 0, "first instance: status %r, output %r" % (first.returncode, out))
    return out.splitlines()


def received_arguments(lines):
    found = [line for line in lines if line.startswith("arguments: ")]
    e.check(len(found) == 1, "no arguments reported in %r" % lines)
    return json.loads(found[0][len("arguments: "):])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    probe = parser.parse_args().probe

    with e.private_folders() as (root, env):
        runtime = env["XDG_RUNTIME_DIR"]
        socket_path = os.path.join(runtime, KEY + ".sock")

        first = start_primary(probe, env)
        try:
            hand_over(probe, env, "hello", "world")
            lines = finish(first)
            e.check(lines[:1] == ["received: hello world"], "first instance: output %r" % lines)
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

        # A runtime folder that others may enter, or that belongs to someone else, is not used:
        # the socket goes to the user's own fallback folder, and the hand-over still works.
        fallback = "/tmp/tesk-%d" % os.getuid()
        shared = os.path.join(root, "shared-runtime")
        os.mkdir(shared)
        os.chmod(shared, 0o755)
        for folder in (shared, "/"):
            before = sorted(os.listdir(folder))
            folder_env = dict(env, XDG_RUNTIME_DIR=folder)
            first = start_primary(probe, folder_env)
            try:
                e.check(sorted(os.listdir(folder)) == before, "%s was used: it now holds %r" % (folder, os.listdir(folder)))
                e.check(os.path.exists(os.path.join(fallback, KEY + ".sock")), "no socket in %s for %s" % (fallback, folder))
                mode = os.stat(fallback).st_mode & 0o777
                e.check(mode == 0o700 and os.stat(fallback).st_uid == os.getuid(),
                        "the fallback folder is %o, owned by %d" % (mode, os.stat(fallback).st_uid))
                hand_over(probe, folder_env, "fallback")
                e.check(received_arguments(finish(first)) == ["fallback"], "the hand-over through the fallback failed")
            finally:
                if first.poll() is None:
                    first.kill()

        # Names travel exactly as given, each one whole.
        names = ['/home/me/a" b.tesk', "it's mine.tesk", "two  blanks", "line\nbreak", '"quoted"', "Kl\u00e4nge.tesk"]
        first = start_primary(probe, env)
        try:
            hand_over(probe, env, *names)
            received = received_arguments(finish(first))
            e.check(received == names, "received %r, expected %r" % (received, names))
        finally:
            if first.poll() is None:
                first.kill()

        # Clients that leave before the answer, as a later start that gave up does, cannot end
        # the first instance.
        first = start_primary(probe, env)
        try:
            for payload in (b"abc", b"", b"x" * 100000):
                client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                client.connect(socket_path)
                if payload:
                    client.sendall(payload)
                client.close()
            time.sleep(1.5)
            e.check(first.poll() is None, "the first instance ended with status %r" % first.returncode)
            hand_over(probe, env, "after")
            lines = finish(first)
            e.check(received_arguments(lines) == ["after"], "first instance: output %r" % lines)
        finally:
            if first.poll() is None:
                first.kill()

        # A first instance that holds the lock but takes no connection: its queue fills up, and
        # a later start gives up after a bounded wait, saying so.
        lock = os.open(os.path.join(runtime, KEY + ".lock"), os.O_RDWR | os.O_CREAT, 0o600)
        fcntl.flock(lock, fcntl.LOCK_EX)
        stuck = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        if os.path.exists(socket_path):
            os.unlink(socket_path)
        stuck.bind(socket_path)
        stuck.listen(0)
        waiting = []
        try:
            for _ in range(8):
                client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                client.setblocking(False)
                try:
                    client.connect(socket_path)
                    waiting.append(client)
                except (BlockingIOError, InterruptedError):
                    client.close()
                    break
            started = time.monotonic()
            second = subprocess.run([probe, "file.tesk"], env=env, capture_output=True, text=True, timeout=30)
            seconds = time.monotonic() - started
            e.check(second.returncode == 4 and "did not take the files within 5 s" in second.stdout and seconds < 8,
                    "a later start against a stuck instance: status %d after %.1f s, %r"
                    % (second.returncode, seconds, second.stdout))
        finally:
            for client in waiting:
                client.close()
            stuck.close()
            os.close(lock)
            os.unlink(socket_path)

        # A runtime folder whose socket path does not fit a socket address is not used: the
        # socket is made in the fallback folder, not at a cut-off path somewhere above.
        deep = os.path.join(root, "r" * 120)
        os.mkdir(deep, 0o700)
        deep_env = dict(env, XDG_RUNTIME_DIR=deep)
        around = sorted(os.listdir(root))
        first = start_primary(probe, deep_env)
        try:
            e.check(sorted(os.listdir(root)) == around, "something was made beside the deep folder: %r" % os.listdir(root))
            e.check(os.listdir(deep) == [], "the deep folder holds %r" % os.listdir(deep))
            e.check(os.path.exists(os.path.join(fallback, KEY + ".sock")), "no socket in %s" % fallback)
            hand_over(probe, deep_env, "deep")
            e.check(received_arguments(finish(first)) == ["deep"], "the hand-over through the fallback failed")
        finally:
            if first.poll() is None:
                first.kill()


if __name__ == "__main__":
    e.run_test(main)
