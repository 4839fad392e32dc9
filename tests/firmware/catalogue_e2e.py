#!/usr/bin/env python3
"""The firmware catalogue against a real HTTPS server on 127.0.0.1: the catalogue tests of the
firmware layer, then the tesk tool listing the catalogue and installing its latest firmware on
the simulated device."""

import argparse
import hashlib
import json
import os
import random
import shutil
import sys
import tempfile

import e2elib as e
import https_harness


def hostile_rows(server, root, tesk, failures):
    """The tool against misbehaving catalogue servers, with the limits it ships with: each row
    ends in its text, in time, and small."""
    deep = os.path.join(root, "tool-deep")
    os.makedirs(deep)
    with open(os.path.join(deep, "firmware-special.xml"), "w") as f:
        f.write("<fw>" + "<a>" * 100000 + "</a>" * 100000 + "</fw>")

    rows = [
        # what, base, text on stderr, most seconds
        ("endless body, fast", server.base + "endless/", "larger than 1 MiB", 25),
        ("endless body, trickled", server.base + "trickle/", "did not finish its answer within 20 s", 28),
        ("deep XML", server.base + "tool-deep/", "Could not read server response", 15),
    ]
    for what, base, text, most in rows:
        env = dict(os.environ, TESK_FIRMWARE_SERVER=base)
        status, seconds, megabytes, out, err = e.run_measured(server.trusting([tesk, "firmware", "list", "94"]), env, timeout=60)
        print("%s: status %d in %.1f s, %.0f MB: %s" % (what, status, seconds, megabytes, err.strip()))
        if status != 1 or text not in err or seconds > most or megabytes > 100:
            failures.append("%s: status %d in %.1f s, %.0f MB, %r" % (what, status, seconds, megabytes, err))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tests", required=True)
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()

    root = tempfile.mkdtemp(prefix="tesk-served-")
    work = tempfile.mkdtemp(prefix="tesk-tool-")
    server = https_harness.TestServer(root)
    failures = []

    try:
        unavailable = server.namespace_available()
        if unavailable:
            https_harness.cannot_run(unavailable)

        env = dict(os.environ, TESK_TEST_HTTPS_BASE=server.base, TESK_TEST_HTTPS_ROOT=root,
                   TESK_TEST_HTTPS_UNTRUSTED_BASE=server.untrusted_base)
        run = server.run_trusting([args.tests], env, timeout=240)
        sys.stdout.write(run.stdout[-6000:])
        sys.stderr.write(run.stderr[-3000:])
        if run.returncode != 0:
            failures.append("catalogue tests exited %d" % run.returncode)

        hostile_rows(server, root, args.tesk, failures)

        # The tool, against a catalogue of two versions for the KelvoPro X.
        tool = os.path.join(root, "tool")
        os.makedirs(os.path.join(tool, "files"))
        rng = random.Random(4)
        images = {v: bytes(rng.randrange(256) for _ in range(size)) for v, size in (("5.2", 1300), ("5.10", 700))}
        entries = ""
        for version, image in images.items():
            name = "files/kelvo_pro_x_%s.bin" % version
            with open(os.path.join(tool, name), "wb") as f:
                f.write(image)
            entries += '<firmware pid="94" name="KelvoPro X" version="%s" fw="%s" sha256="%s"/>' % (
                version, name, hashlib.sha256(image).hexdigest())
        with open(os.path.join(tool, "firmware-special.xml"), "w") as f:
            f.write("<firmwares>%s</firmwares>" % entries)
        with open(os.path.join(tool, "firmware.xml"), "w") as f:
            f.write('<firmwares><firmware pid="101" name="Keyra 3" version="1.0" fw="files/keyra.bin"/></firmwares>')

        tool_env = dict(os.environ, TESK_FIRMWARE_SERVER=server.base + "tool/", TESK_MIDI="simulated",
                        TESK_SIM_FIRMWARE_OUT=os.path.join(work, "assembled.bin"))

        listing = server.run_trusting([args.tesk, "firmware", "list", "94"], tool_env, timeout=60)
        if listing.returncode != 0 or "KelvoPro X v5.10" not in listing.stdout or "KelvoPro X v5.2" not in listing.stdout:
            failures.append("firmware list: exit %d, output %r %r" % (listing.returncode, listing.stdout, listing.stderr))

        # The JSON form holds the same entries as the text lines, in their order.
        as_json = server.run_trusting([args.tesk, "firmware", "list", "94", "--json"], tool_env, timeout=60)
        try:
            entries_json = [[e["version"], e["name"], e["url"]] for e in json.loads(as_json.stdout)]
        except (ValueError, KeyError, TypeError):
            entries_json = None
        if as_json.returncode != 0 or entries_json != [line.split("\t") for line in listing.stdout.splitlines()]:
            failures.append("firmware list --json: exit %d, output %r %r" % (as_json.returncode, as_json.stdout, as_json.stderr))

        missing = server.run_trusting([args.tesk, "firmware", "list", "50"], tool_env, timeout=60)
        if missing.returncode == 0 or "No firmware matches in the server" not in missing.stderr:
            failures.append("firmware list of an absent product: exit %d, %r" % (missing.returncode, missing.stderr))

        upgrade = server.run_trusting([args.tesk, "upgrade", "--port", "Kelvo Pro X", "--latest"], tool_env, timeout=120)
        with open(tool_env["TESK_SIM_FIRMWARE_OUT"], "rb") if os.path.exists(tool_env["TESK_SIM_FIRMWARE_OUT"]) else open(os.devnull, "rb") as f:
            assembled = f.read()
        expected = images["5.10"] + bytes(-len(images["5.10"]) % 512)
        if upgrade.returncode != 0 or assembled != expected or "v5.10" not in upgrade.stdout:
            failures.append("upgrade --latest: exit %d, %d bytes assembled, output %r %r"
                            % (upgrade.returncode, len(assembled), upgrade.stdout, upgrade.stderr))
        # A version named on the command line; a version the server does not have is refused.
        chosen = server.run_trusting([args.tesk, "upgrade", "--port", "Kelvo Pro X", "--version", "5.2"], tool_env, timeout=120)
        with open(tool_env["TESK_SIM_FIRMWARE_OUT"], "rb") as f:
            assembled = f.read()
        if chosen.returncode != 0 or assembled != images["5.2"] + bytes(-len(images["5.2"]) % 512):
            failures.append("upgrade --version 5.2: exit %d, %d bytes assembled, %r" % (chosen.returncode, len(assembled), chosen.stderr))

        absent = server.run_trusting([args.tesk, "upgrade", "--port", "Kelvo Pro X", "--version", "9.9"], tool_env, timeout=120)
        if absent.returncode == 0 or "no version \"9.9\"" not in absent.stderr or "5.10" not in absent.stderr:
            failures.append("upgrade --version 9.9: exit %d, %r" % (absent.returncode, absent.stderr))
    finally:
        server.close()
        shutil.rmtree(root, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)

    for failure in failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (10 - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
