#!/usr/bin/env python3
"""The firmware wizard's real window under Xvfb recovering the simulated KelvoPro X, which starts
waiting in its firmware loader (as after an upgrade that broke off): the wizard offers the
recovery as it opens, asks which product it is and for the firmware file, asks before it writes
it, and uploads it. With
--silent-block N the loader leaves block N unanswered once: the upload fails, and Try again
sends the same image once more. Afterwards Connect and Erase reach the device's normal port.
A screenshot of each stage is kept as an artefact."""

import argparse
import os
import random
import shutil

import e2elib as e
import wizardlib as w

LOADER_PORT = "Norvik firmware upgrade"
DEVICE_PORT = "Kelvo Pro X"
UPGRADE_REQUEST = bytes([0xF0, 0x1D, 0x03, 0x00, 0x5E])


def text_pixels(display, window):
    """How many dark (text) pixels the strip under the last row holds, where the wizard says
    where the device stands."""
    width, height, rgb = e.window_pixels(display, window)
    count = 0
    for y in range(468, height - 2):
        for x in range(20, width - 20):
            if max(rgb[3 * (y * width + x): 3 * (y * width + x) + 3]) < 90:
                count += 1
    return count


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    parser.add_argument("--silent-block", type=int, default=None)
    args = parser.parse_args()
    retrying = args.silent_block is not None
    artefacts = e.artefact_folder("firmware-wizard-recovery" + ("-try-again" if retrying else ""))

    with e.private_folders() as (root, env), e.virtual_display() as display:
        image = bytes(random.Random(21).randrange(256) for _ in range(1500))
        firmware_path = os.path.join(root, "kelvo_pro_x_v3.bin")
        with open(firmware_path, "wb") as f:
            f.write(image)

        log_path = os.path.join(root, "device.log")
        assembled_path = os.path.join(root, "assembled.bin")
        recovered_path = os.path.join(root, "recovered.bin")
        env.update(DISPLAY=display, TESK_MIDI="simulated", TESK_SIM_STATE="loader", TESK_SIM_LOG=log_path,
                   TESK_SIM_FIRMWARE_OUT=assembled_path)
        if retrying:
            env["TESK_SIM_FAULTS"] = "silent-block=%d" % args.silent_block
        demo = e.start([args.demo, "--manual"], env, "wizard_demo", cwd=root)

        shot = w.screenshots(display, artefacts)

        warning = e.wait_for_window(display, "^Firmware Upgrader about to start$")
        e.key(display, warning, "Return")

        # The offer is an alert titled as the wizard is: two windows of that name, the
        # wizard the larger.
        def wizard_and_offer():
            found = e.find_windows(display, "^Firmware Upgrade$")
            return found if len(found) == 2 else None

        pair = e.wait_until(wizard_and_offer, 20, what="the wizard and the recovery offer")
        sizes = {window: e.settled_geometry(display, window)[2:] for window in pair}
        wizard, offer = sorted(pair, key=lambda window: sizes[window][0] * sizes[window][1], reverse=True)
        width = sizes[wizard][0]
        x0 = width // 2 - 240

        # The line under the steps says what the offer asks about: a device waits in its loader.
        e.check(text_pixels(display, wizard) > 0, "the wizard does not say a device waits in its loader")
        shot("1-recovery-offer", offer)
        e.key(display, offer, "Return")
        e.wait_until(lambda: offer not in e.find_windows(display, "."), 10, what="the offer to close")

        # The product, preselected with the one the wizard was opened for.
        products = e.wait_for_window(display, "^Which Product Is It\\?$")
        shot("2-product-chooser", products)
        w.press_ok(display, products)
        e.wait_for_window(display, "^Firmware Upgrade: KelvoPro X$")

        # The firmware file, typed into the file chooser; the upload follows by itself.
        files = e.wait_for_window(display, "^Choose The Firmware File$")
        _, _, fw, fh = e.settled_geometry(display, files)
        e.click(display, files, fw // 2, fh - 64)  # the file name field
        e.xdotool(display, "type", "--delay", "20", firmware_path)
        shot("3-file-chooser", files)
        # Open, clicked again while the chooser stays open (a loaded display may drop a click).
        e.click_until(display, files, fw - 58, fh - 24, lambda: files not in e.find_windows(display, "."),
                      timeout=30, retry_after=5.0, what="the file chooser to close")

        # As in any upgrade, nothing is written before the user has said yes.
        w.confirm_write(display)
        shot("4-recovering", wizard)

        if retrying:
            failure = e.wait_for_window(display, "^Firmware Upgrade Error$", timeout=60)
            shot("5-upload-failed", failure)
            e.key(display, failure, "Return")
            e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade Error$"), 10,
                         what="the error alert to close")
            e.wait_until(lambda: text_pixels(display, wizard) > 0, 15,
                         what="the wizard to say the device is still in its loader")
            shot("6-try-again-offered", wizard)
            # Try again, right of Update Device Name, offered once the step's closing pauses end:
            # it asks the confirmation again only for another file, so the upload's start shows it.
            before = len(e.parse_sim_log(log_path))
            e.click_until(display, wizard, x0 + 192 + 96 + 45, 456,
                          lambda: e.find_windows(display, "^Write Firmware$") or len(e.parse_sim_log(log_path)) > before + 20,
                          what="Try again to start the upload again")

        success = e.wait_for_window(display, "^Firmware Upgrade Success$", timeout=60)
        shot("7-success", success)
        w.confirm_success(display, success)
        # Kept now: the device's next reset (the wizard closing on its loader) writes the file anew.
        shutil.copyfile(assembled_path, recovered_path)
        shot("8-after-recovery", wizard)
        e.check(text_pixels(display, wizard) > 0, "the wizard does not say where the device stands")

        # Back in its normal mode, the device is no longer offered for recovery: Connect
        # opens the port chooser, and Erase reaches the device's own port.
        # Each click is made again only while its effect has not shown (a dropped click).
        w.press_ok(display, e.click_until(display, wizard, x0 + 45, 102,
                                          lambda: e.find_windows(display, "^Choose Your Norvik Device$"),
                                          retry_after=5.0, what="Connect to ask for the device")[0])
        e.click_until(display, wizard, x0 + 96 + 45, 102,
                      lambda: any(entry[1] == "rx" and entry[2] == DEVICE_PORT and entry[3].startswith(UPGRADE_REQUEST)
                                  for entry in e.parse_sim_log(log_path)),
                      retry_after=5.0, what="the upgrade request on the device's normal port")
        w.escape_wizard(display, wizard, demo)

        w.check_assembled(recovered_path, image, "the file")

        # Until the device left its loader: connect, erase, the three blocks and the reset
        # answered (a block left silent, then all of them again on the same port).
        log = e.parse_sim_log(log_path)
        first_normal = next(i for i, entry in enumerate(log) if entry[2] == DEVICE_PORT)
        answers = [entry[3] for entry in log[:first_normal] if entry[1] == "tx"]
        def attempt(blocks_answered):
            return [bytes([0x9F, code, 0x7F]) for code in [0x7F, 0x00] + [0x01] * blocks_answered]

        expected = (attempt(args.silent_block) if retrying else []) + attempt(3) + [bytes([0x9F, 0x02, 0x7F])]
        e.check(answers == expected, "the loader answered %r" % answers)
        e.check(all(entry[2] == LOADER_PORT for entry in log[:first_normal]),
                "the device talked on another port while in its loader")


if __name__ == "__main__":
    e.run_test(main)
