#!/usr/bin/env python3
"""The tesk tool upgrading the simulated KelvoPro X from a local file: success, a silent
loader, a file for another product, and Ctrl-C during the upload."""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CONNECT = [0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x3A]
RESET = [0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0xBD]


def carriers(frame):
    return ["9F %02X %02X" % (b >> 4, b & 0x0F) for b in frame]


def read_log(path):
    entries = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                seconds, direction, port, data = line.rstrip("\n").split("\t")
                entries.append((float(seconds), direction, port, data))
    return entries


def main():
    tesk = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tesk-upgrade-e2e-")
    failures = []
    checks = 0

    def run_case(name, image_name, size, faults="", interrupt=False):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        image = bytes(random.Random(size).randrange(256) for _ in range(size))
        with open(os.path.join(folder, image_name), "wb") as f:
            f.write(image)
        env = dict(os.environ, TESK_MIDI="simulated", TESK_SIM_LOG=os.path.join(folder, "device.log"),
                   TESK_SIM_FIRMWARE_OUT=os.path.join(folder, "assembled.bin"), TESK_SIM_FAULTS=faults)
        process = subprocess.Popen([tesk, "upgrade", "--port", "Kelvo Pro X", "--file", image_name], cwd=folder,
                                   env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if interrupt:
            # Interrupt once a few blocks are on their way.
            deadline = time.time() + 30
            while time.time() < deadline:
                blocks = sum(1 for e in read_log(env["TESK_SIM_LOG"]) if e[1] == "tx" and e[3] == "9F 01 7F")
                if blocks >= 2:
                    break
                time.sleep(0.05)
            process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=120)
        assembled = b""
        if os.path.exists(env["TESK_SIM_FIRMWARE_OUT"]):
            with open(env["TESK_SIM_FIRMWARE_OUT"], "rb") as f:
                assembled = f.read()
        return process.returncode, out, err, image, assembled, read_log(env["TESK_SIM_LOG"])

    def check(condition, what):
        nonlocal checks
        checks += 1
        if not condition:
            failures.append(what)

    # A whole upgrade.
    code, out, err, image, assembled, log = run_case("success", "kelvo_pro_x_v1.bin", 1300)
    rx_loader = [e[3] for e in log if e[1] == "rx" and e[2] == "Norvik firmware upgrade"]
    tx_codes = [e[3] for e in log if e[1] == "tx"]
    check(code == 0 and "Your firmware has been upgraded!" in out, "success: exit %d, %r %r" % (code, out, err))
    check(assembled == image + bytes(-len(image) % 512), "success: assembled image differs (%d bytes)" % len(assembled))
    check(log and log[0][1:] == ("rx", "Kelvo Pro X", "F0 1D 03 00 5E 00 7F 7F F7"), "success: first message %r" % (log[:1],))
    check(rx_loader[:17] == carriers(CONNECT) and rx_loader[-17:] == carriers(RESET)
          and len(rx_loader) == 17 + 17 + 3 * 530 + 17, "success: loader received %d messages" % len(rx_loader))
    check(tx_codes == ["9F 7F 7F", "9F 00 7F", "9F 01 7F", "9F 01 7F", "9F 01 7F", "9F 02 7F"], "success: answers %r" % tx_codes)

    # A loader that never answers the connect frame: the failure text, and the device is reset.
    code, out, err, image, assembled, log = run_case("silent", "kelvo_pro_x_v1.bin", 600, "silent-connect")
    rx_loader = [e[3] for e in log if e[1] == "rx" and e[2] == "Norvik firmware upgrade"]
    check(code == 1 and "Could not connect to hardware" in err, "silent-connect: exit %d, %r" % (code, err))
    check(rx_loader == carriers(CONNECT) + carriers(RESET), "silent-connect: loader received %r" % rx_loader[:40])

    # A file for another product is refused before the device is touched.
    code, out, err, image, assembled, log = run_case("wrongname", "kelvo_pro_xs_v1.bin", 600)
    check(code == 1 and "Not the matching firmware!" in err and not log, "wrong file: exit %d, %r, %d logged" % (code, err, len(log)))

    # Ctrl-C during the upload: the device gets its reset and the tool exits 130.
    code, out, err, image, assembled, log = run_case("interrupt", "kelvo_pro_x_v1.bin", 20000, interrupt=True)
    rx_loader = [e[3] for e in log if e[1] == "rx" and e[2] == "Norvik firmware upgrade"]
    check(code == 130 and "interrupted" in err, "interrupt: exit %d, %r" % (code, err))
    check(rx_loader[-17:] == carriers(RESET) and len(rx_loader) < 17 + 17 + 40 * 530,
          "interrupt: the last loader frame is not a reset (%d messages)" % len(rx_loader))

    shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (checks - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
