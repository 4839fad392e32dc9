#!/usr/bin/env python3
"""The tesk tool recovering the simulated KelvoPro X from its firmware loader: a whole recovery
with and without --port, the refusals (none of which may reach the device), and Ctrl-C."""

import os
import subprocess
import sys
import tempfile

from tool_upgrade_e2e import (CONNECT, RESET, Checks, carriers, check_interrupted, interrupt_after_blocks, read_bytes,
                              read_log, write_image)

LOADER = "Norvik firmware upgrade"


def main():
    tesk = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tesk-recover-e2e-")
    check = Checks()

    def run_case(name, args, state="loader", image_name="kelvo_pro_x_v1.bin", size=1300, interrupt=False):
        folder = os.path.join(work, name)
        os.makedirs(folder)
        image = write_image(folder, image_name, size)
        env = dict(os.environ, TESK_MIDI="simulated", TESK_SIM_STATE=state, TESK_SIM_LOG=os.path.join(folder, "device.log"),
                   TESK_SIM_FIRMWARE_OUT=os.path.join(folder, "assembled.bin"), TESK_SIM_FAULTS="")
        process = subprocess.Popen([tesk, "recover"] + args, cwd=folder, env=env,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if interrupt:
            interrupt_after_blocks(process, env["TESK_SIM_LOG"])
        out, err = process.communicate(timeout=120)
        assembled = read_bytes(env["TESK_SIM_FIRMWARE_OUT"], None)
        return process.returncode, out, err, image, assembled, read_log(env["TESK_SIM_LOG"])

    # A whole recovery, on the only loader port and on the one named.
    for name, extra in [("only-loader", []), ("named-loader", ["--port", LOADER])]:
        code, out, err, image, assembled, log = run_case(name, ["--product", "94", "--file", "kelvo_pro_x_v1.bin"] + extra)
        rx_loader = [e[3] for e in log if e[1] == "rx" and e[2] == LOADER]
        tx = [e for e in log if e[1] == "tx"]
        check(code == 0 and "Your firmware has been upgraded!" in out, "%s: exit %d, %r %r" % (name, code, out, err))
        check(assembled == image + bytes(-len(image) % 512), "%s: assembled %r bytes" % (name, assembled and len(assembled)))
        # Straight to the loader: no upgrade request on the normal port, the whole image, then the reset.
        check(rx_loader[:17] == carriers(CONNECT) and rx_loader[-17:] == carriers(RESET)
              and len(rx_loader) == len(log) - len(tx) == 17 + 17 + 3 * 530 + 17,
              "%s: the device received %d messages, %d of them on its loader" % (name, len(log) - len(tx), len(rx_loader)))
        # The reset's answer is the last word: the session found no loader left to reset at its
        # end, and the tool saw the product's normal port again.
        check(log and log[-1][1:] == ("tx", LOADER, "9F 02 7F"), "%s: last logged %r" % (name, log[-1:]))
        check('back on "Kelvo Pro X"' in out, "%s: the normal port is not reported back: %r" % (name, out))
        check("\r" not in err and "Installing  3/3 blocks  100%" in err, "%s: progress %r" % (name, err))
        check("Write kelvo_pro_x_v1.bin (1.3 kB, version 1) to the KelvoPro X in its firmware loader on '%s'?\n" % LOADER
              in out, "%s: no word of what is written where: %r" % (name, out))

    # Refusals: nothing reaches the device, nothing is assembled.
    valid = ("kelvo_pro_x_v1.bin", 1300)
    refusals = [
        # name, arguments (the file given is written first), device state, exit status, text on stderr
        ("no-loader", ["--product", "94", "--file", valid], "normal", 1, "no device waits in its firmware loader"),
        ("normal-port", ["--product", "94", "--file", valid, "--port", "Kelvo Pro X"], "normal", 1, "tesk upgrade --port"),
        ("absent-loader", ["--product", "94", "--file", valid, "--port", LOADER + " 2"], "loader", 1, "loader ports: " + LOADER),
        ("other-product", ["--product", "94", "--file", ("kelvo_pro_xs_v1.bin", 1300)], "loader", 1, "Not the matching firmware!"),
        ("too-small", ["--product", "94", "--file", ("kelvo_pro_x_v1.bin", 511)], "loader", 1, "511 bytes"),
        ("empty", ["--product", "94", "--file", ("kelvo_pro_x_v1.bin", 0)], "loader", 1, "kelvo_pro_x_v1.bin is empty"),
        ("too-large", ["--product", "94", "--file", ("kelvo_pro_x_v1.bin", 65536)], "loader", 1,
         "65,536 bytes, larger than the largest firmware image (63,487 bytes)"),
        ("misnamed", ["--product", "94", "--file", ("kelvo_pro_x1.bin", 1300)], "loader", 1, "expects kelvo_pro_x_*.bin"),
        ("unknown-product", ["--product", "93", "--file", valid], "loader", 2, "unknown product id"),
        ("no-product", ["--file", valid], "loader", 2, "--product"),
        ("no-source", ["--product", "94"], "loader", 2, "exactly one of"),
        ("two-sources", ["--product", "94", "--file", valid, "--latest"], "loader", 2, "exactly one of"),
    ]
    for name, args, state, status, text in refusals:
        image_name, size = next((a for a in args if isinstance(a, tuple)), valid)
        args = [a[0] if isinstance(a, tuple) else a for a in args]
        code, out, err, image, assembled, log = run_case(name, args, state, image_name, size)
        received = [e for e in log if e[1] == "rx"]
        check(code == status and text in err and len(err.strip().splitlines()) == 1,
              "%s: exit %d, %r" % (name, code, err))
        check(not received and assembled is None, "%s: the device received %d messages" % (name, len(received)))

    # Ctrl-C during the upload: the loader gets its reset, the tool exits 130.
    code, out, err, image, assembled, log = run_case("interrupt", ["--product", "94", "--file", "kelvo_pro_x_v1.bin"],
                                                     size=20000, interrupt=True)
    check_interrupted(check, code, err, log)

    return check.finish(work)


if __name__ == "__main__":
    sys.exit(main())
