#!/usr/bin/env python3
"""The tesk tool upgrading the simulated KelvoPro X from a local file: success, a silent
loader, files it must refuse (empty, too large, for another product) before anything reaches
the device, Ctrl-C during the upload, and its progress on stderr, as lines and, on a terminal,
as one line redrawn in place."""

import os
import pty
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import tty

CONNECT = [0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, 0x7F, 0x00, 0x3A]
RESET = [0x55] * 10 + [0x1D, 0x03, 0x00, 0x49, 0x02, 0x00, 0xBD]


def carriers(frame):
    return ["9F %02X %02X" % (b >> 4, b & 0x0F) for b in frame]


def ended_with_reset(log):
    """Whether the loader's last frame was the reset, well before a whole upload would have
    ended; and how many messages the loader received."""
    received = [entry[3] for entry in log if entry[1] == "rx" and entry[2] == "Norvik firmware upgrade"]
    return received[-17:] == carriers(RESET) and len(received) < 17 + 17 + 40 * 530, len(received)


def write_image(folder, name, size):
    """A firmware file of `size` bytes, the same for the same size; returns its bytes."""
    image = bytes(random.Random(size).randrange(256) for _ in range(size))
    with open(os.path.join(folder, name), "wb") as f:
        f.write(image)
    return image


def interrupt_after_blocks(process, log_path, blocks=2, timeout=30):
    """Ctrl-C to the tool once a few blocks are on their way to the loader."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if sum(1 for e in read_log(log_path) if e[1] == "tx" and e[3] == "9F 01 7F") >= blocks:
            break
        time.sleep(0.05)
    process.send_signal(signal.SIGINT)


def read_bytes(path, missing):
    """A file's bytes, or `missing` when there is no file."""
    if not os.path.exists(path):
        return missing
    with open(path, "rb") as f:
        return f.read()


def check_interrupted(check, code, err, log):
    """Ctrl-C during an upload: the tool says so and exits 130, and the loader got its reset."""
    check(code == 130 and "interrupted" in err, "interrupt: exit %d, %r" % (code, err))
    reset, received = ended_with_reset(log)
    check(reset, "interrupt: the last loader frame is not a reset (%d messages)" % received)


class Checks:
    """Checks that all run, each failure noted, and a summary at the end."""

    def __init__(self):
        self.count, self.failures = 0, []

    def __call__(self, condition, what):
        self.count += 1
        if not condition:
            self.failures.append(what)

    def finish(self, work):
        shutil.rmtree(work, ignore_errors=True)
        for failure in self.failures:
            print("FAILED: " + failure)
        print("%d passed, %d failed" % (self.count - len(self.failures), len(self.failures)))
        return 1 if self.failures else 0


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
    check = Checks()

    def run_case(name, image_name, size, faults="", interrupt=False, terminal=False):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        image = write_image(folder, image_name, size)
        env = dict(os.environ, TESK_MIDI="simulated", TESK_SIM_LOG=os.path.join(folder, "device.log"),
                   TESK_SIM_FIRMWARE_OUT=os.path.join(folder, "assembled.bin"), TESK_SIM_FAULTS=faults)
        if terminal:
            # Raw, so that what the tool writes arrives unchanged (no newline turned into \r\n).
            master, slave = pty.openpty()
            tty.setraw(slave)
        process = subprocess.Popen([tesk, "upgrade", "--port", "Kelvo Pro X", "--file", image_name], cwd=folder,
                                   env=env, stdout=subprocess.PIPE, stderr=slave if terminal else subprocess.PIPE,
                                   text=True)
        if interrupt:
            interrupt_after_blocks(process, env["TESK_SIM_LOG"])
        if terminal:
            os.close(slave)
            captured = b""
            while True:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # the tool is gone and the terminal with it
                    break
                if not chunk:
                    break
                captured += chunk
            os.close(master)
            out, _ = process.communicate(timeout=120)
            err = captured.decode()
        else:
            out, err = process.communicate(timeout=120)
        assembled = read_bytes(env["TESK_SIM_FIRMWARE_OUT"], b"")
        return process.returncode, out, err, image, assembled, read_log(env["TESK_SIM_LOG"])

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
    # The line the wizard asks before anything is erased, printed as it stands.
    check("Write kelvo_pro_x_v1.bin (1.3 kB, version 1) to the KelvoPro X on 'Kelvo Pro X'?\n" in out,
          "success: no word of what is written where: %r" % out)

    # Progress, not on a terminal: whole lines on stderr, a line per phase and per tenth of the blocks.
    progress = [line for line in err.splitlines() if line.split("  ")[0] in ("Connecting", "Erasing", "Installing", "Resetting")]
    check("\r" not in err and "\x1b" not in err, "progress lines: control characters in %r" % err)
    check([line.split("  ")[:3] for line in progress]
          == [["Connecting"], ["Erasing"], ["Installing"], ["Installing", "1/3 blocks", "33%"],
              ["Installing", "2/3 blocks", "66%"], ["Installing", "3/3 blocks", "100%"], ["Resetting"]],
          "progress lines: %r" % progress)
    check("Installing" not in out, "progress lines: progress on stdout %r" % out)

    # Progress on a terminal: one line, redrawn in place and cleared to its end, with the time taken
    # and left once blocks are counted.
    code, out, err, image, assembled, log = run_case("terminal", "kelvo_pro_x_v1.bin", 4000, terminal=True)
    block_lines = [line for line in err.split("\n") if "blocks" in line]
    check(code == 0 and assembled == image + bytes(-len(image) % 512), "terminal: exit %d, %r" % (code, err))
    check(len(block_lines) == 1 and block_lines[0].count("\r") >= 9
          and "\rInstalling  8/8 blocks  100%  0:0" in block_lines[0] and "elapsed  0:00 left\x1b[K" in block_lines[0],
          "terminal: the progress is not one redrawn line: %r" % err)
    check(all(piece.endswith("\x1b[K") for piece in block_lines[0].split("\r")[1:]),
          "terminal: a redraw does not clear to the end of the line: %r" % block_lines)

    # A loader that never answers the connect frame: the failure text, and the device is reset.
    code, out, err, image, assembled, log = run_case("silent", "kelvo_pro_x_v1.bin", 600, "silent-connect")
    rx_loader = [e[3] for e in log if e[1] == "rx" and e[2] == "Norvik firmware upgrade"]
    check(code == 1 and "Could not connect to hardware" in err, "silent-connect: exit %d, %r" % (code, err))
    check("nothing was erased" in err and "then run tesk upgrade again" in err, "silent-connect: no next step in %r" % err)
    check(rx_loader == carriers(CONNECT) + carriers(RESET), "silent-connect: loader received %r" % rx_loader[:40])

    # Files no loader takes, refused with the reason before the device hears anything.
    refusals = [
        ("empty", "kelvo_pro_x_v1.bin", 0, "kelvo_pro_x_v1.bin is empty"),
        ("too-large", "kelvo_pro_x_v1.bin", 65536, "65,536 bytes, larger than the largest firmware image (63,487 bytes)"),
        ("wrongname", "kelvo_pro_xs_v1.bin", 600, "Not the matching firmware! The KelvoPro X expects kelvo_pro_x_*.bin"),
    ]
    for name, image_name, size, reason in refusals:
        code, out, err, image, assembled, log = run_case(name, image_name, size)
        check(code == 1 and reason in err and len(err.strip().splitlines()) == 1,
              "%s: exit %d, %r" % (name, code, err))
        check(not log, "%s: the device received %d messages" % (name, len(log)))

    # Cut off by the cable: where the device is, and the command that recovers it.
    code, out, err, image, assembled, log = run_case("unplugged", "kelvo_pro_x_v1.bin", 2000, "unplug-at-block=2")
    check(code == 1 and "The device went away at block 3 of 4." in err
          and "then run tesk recover --product 94 --file kelvo_pro_x_v1.bin." in err, "unplugged: exit %d, %r" % (code, err))

    # Ctrl-C during the upload: the device gets its reset and the tool exits 130.
    code, out, err, image, assembled, log = run_case("interrupt", "kelvo_pro_x_v1.bin", 20000, interrupt=True)
    check_interrupted(check, code, err, log)

    return check.finish(work)


if __name__ == "__main__":
    sys.exit(main())
