#!/usr/bin/env python3
"""The firmware wizard's real window under Xvfb, opened by the developer program with the
simulated KelvoPro X, driven with xdotool through all five steps with a firmware file on disk.
A screenshot after each step is kept as an artefact."""

import argparse
import os
import random

import e2elib as e
import wizardlib as w


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()
    artefacts = e.artefact_folder("firmware-wizard")

    with e.private_folders() as (root, env), e.virtual_display() as display:
        image = bytes(random.Random(9).randrange(256) for _ in range(1300))
        with open(os.path.join(root, "kelvo_pro_x_v2.bin"), "wb") as f:
            f.write(image)

        log_path = os.path.join(root, "device.log")
        assembled_path = os.path.join(root, "assembled.bin")
        env.update(DISPLAY=display, TESK_MIDI="simulated", TESK_SIM_LOG=log_path, TESK_SIM_FIRMWARE_OUT=assembled_path)
        demo = e.start([args.demo, "--manual"], env, "wizard_demo", cwd=root)

        shot = w.screenshots(display, artefacts)

        def press_ok(dialog):
            w.press_ok(display, dialog)

        warning = e.wait_for_window(display, "^Firmware Upgrader about to start$")
        shot("0-hub-warning", warning)
        e.key(display, warning, "Return")

        wizard = e.wait_for_window(display, "^Firmware Upgrade$")
        _, _, width, _ = e.settled_geometry(display, wizard)
        x0 = width // 2 - 240

        shot("1-wizard", wizard)

        # T toggles test mode, shown as a dot in the title. The wizard takes the keys once it
        # has the focus: the X focus first, then a click on its background.
        e.xdotool(display, "windowfocus", "--sync", wizard)
        e.click(display, wizard, 6, 480)
        e.key(display, wizard, "t")
        e.wait_for_window(display, "^Firmware Upgrade\\.$", timeout=5)
        e.key(display, wizard, "t")
        e.wait_for_window(display, "^Firmware Upgrade$", timeout=5)

        # Step 1: the device's port.
        chooser = e.click_until(display, wizard, x0 + 45, 102, lambda: e.find_windows(display, "^Choose Your Norvik Device$"),
                                retry_after=5.0, what="Connect to ask for the device")[0]
        shot("2-device-chooser", chooser)
        press_ok(chooser)
        e.wait_for_window(display, "^Firmware Upgrade: KelvoPro X$")
        shot("3-step1-connected", wizard)

        # Step 2: the request; the device restarts into its loader.
        w.request_upgrade(display, wizard, x0 + 96 + 45, 102, log_path)
        shot("4-step2-erase", wizard)

        # Step 3: the loader's port, which the chooser now lists first; its button waits out
        # the step's own pause.
        chooser = e.click_until(display, wizard, x0 + 96 * 2 + 45, 102,
                                lambda: e.find_windows(display, "^Choose Your Norvik Device$"),
                                what="the loader's chooser")[0]
        shot("5-loader-chooser", chooser)
        press_ok(chooser)
        shot("6-step3-activated", wizard)

        # Step 4: the firmware file, typed into the file chooser.
        files = e.click_until(display, wizard, x0 + 96 * 3 + 45, 102,
                              lambda: e.find_windows(display, "^Choose The Firmware File$"),
                              retry_after=5.0, what="the file chooser")[0]
        _, _, fw, fh = e.settled_geometry(display, files)
        e.click(display, files, fw // 2, fh - 64)  # the file name field
        e.xdotool(display, "type", "--delay", "20", os.path.join(root, "kelvo_pro_x_v2.bin"))
        shot("7-file-chooser", files)
        # Open, clicked again while the chooser stays open (a loaded display may drop a click).
        e.click_until(display, files, fw - 58, fh - 24, lambda: files not in e.find_windows(display, "."),
                      timeout=30, retry_after=5.0, what="the file chooser to close")
        shot("8-step4-loaded", wizard)

        # Step 5: asked first what goes where, then the upload, ending in the success alert.
        confirm = e.click_until(display, wizard, x0 + 96 * 4 + 45, 102, lambda: e.find_windows(display, "^Write Firmware$"),
                                what="the confirmation before writing")[0]
        shot("9-confirmation", "root")
        e.key(display, confirm, "Return")
        e.wait_until(lambda: confirm not in e.find_windows(display, "."), 10, what="the confirmation to close")
        shot("9-uploading", wizard)
        success = e.wait_for_window(display, "^Firmware Upgrade Success$", timeout=60)
        shot("10-success", success)
        shot("10-success-screen", "root")
        w.confirm_success(display, success)
        shot("11-after-upgrade", wizard)
        w.escape_wizard(display, wizard, demo)

        w.check_assembled(assembled_path, image, "the file")

        log = e.parse_sim_log(log_path)
        answers = [entry[3] for entry in log if entry[1] == "tx"]
        e.check(answers == [bytes([0x9F, code, 0x7F]) for code in (0x7F, 0x00, 0x01, 0x01, 0x01, 0x02)],
                "the loader answered %r" % answers)


if __name__ == "__main__":
    e.run_test(main)
