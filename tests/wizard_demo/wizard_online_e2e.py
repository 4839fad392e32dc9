#!/usr/bin/env python3
"""The firmware wizard in its online mode under Xvfb: the catalogue comes from an HTTPS server
on 127.0.0.1 (with a certificate authority made for the run), the version is chosen in the
"Firmware Version" dialog, the image is downloaded, checked against its published SHA-256 and
uploaded to the simulated KelvoPro X."""

import argparse
import hashlib
import os
import random
import shutil
import tempfile

import e2elib as e
import https_harness
import wizardlib as w


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    args = parser.parse_args()
    artefacts = e.artefact_folder("firmware-wizard-online")

    served = tempfile.mkdtemp(prefix="tesk-served-")
    server = https_harness.TestServer(served)
    try:
        unavailable = server.namespace_available()
        if unavailable:
            https_harness.cannot_run(unavailable)

        image = bytes(random.Random(12).randrange(256) for _ in range(1700))
        os.makedirs(os.path.join(served, "catalogue", "files"))
        with open(os.path.join(served, "catalogue", "files", "kelvo_pro_x_6.0.bin"), "wb") as f:
            f.write(image)
        with open(os.path.join(served, "catalogue", "firmware-special.xml"), "w") as f:
            f.write('<firmwares><firmware pid="94" name="KelvoPro X" version="6.0" fw="files/kelvo_pro_x_6.0.bin" '
                    'sha256="%s"/></firmwares>' % hashlib.sha256(image).hexdigest())

        with e.private_folders() as (root, env), e.virtual_display() as display:
            assembled_path = os.path.join(root, "assembled.bin")
            log_path = os.path.join(root, "device.log")
            env.update(DISPLAY=display, TESK_MIDI="simulated", TESK_SIM_FIRMWARE_OUT=assembled_path, TESK_SIM_LOG=log_path,
                       TESK_FIRMWARE_SERVER=server.base + "catalogue/")
            demo = e.start(server.trusting([args.demo, "--no-hub-warning"]), env, "wizard_demo", cwd=root)

            shot = w.screenshots(display, artefacts)

            def press_ok(dialog):
                w.press_ok(display, dialog)

            wizard = e.wait_for_window(display, "^Firmware Upgrade$")
            _, _, width, _ = e.settled_geometry(display, wizard)
            x0 = width // 2 - 240

            def step_button(index):
                e.click(display, wizard, x0 + 96 * index + 45, 102)

            # The wizard's first click may be dropped by a loaded display: made again until it answers.
            e.click_until(display, wizard, x0 + 45, 102, lambda: e.find_windows(display, "^Choose Your Norvik Device$"),
                          timeout=30, retry_after=5.0, what="Connect to ask for the device")
            press_ok(e.wait_for_window(display, "^Choose Your Norvik Device$"))
            e.wait_for_window(display, "^Firmware Upgrade: KelvoPro X$")

            w.request_upgrade(display, wizard, x0 + 96 + 45, 102, log_path)
            # Step 3's button waits out step 2's own pause.
            press_ok(e.click_until(display, wizard, x0 + 96 * 2 + 45, 102,
                                   lambda: e.find_windows(display, "^Choose Your Norvik Device$"),
                                   what="the loader's chooser")[0])
            shot("1-online-step3", wizard)

            step_button(3)
            versions = e.wait_for_window(display, "^Firmware Version$", timeout=30)
            shot("2-version-chooser", versions)
            press_ok(versions)
            shot("3-online-step4", wizard)

            # Step 5's button waits for the download to end.
            e.click_until(display, wizard, x0 + 96 * 4 + 45, 102, lambda: e.find_windows(display, "^Write Firmware$"),
                          what="the confirmation before writing")
            w.confirm_write(display)
            success = e.wait_for_window(display, "^Firmware Upgrade Success$", timeout=60)
            shot("4-online-success", "root")
            w.confirm_success(display, success)
            w.escape_wizard(display, wizard, demo)

            w.check_assembled(assembled_path, image, "the published image")
    finally:
        server.close()
        shutil.rmtree(served, ignore_errors=True)


if __name__ == "__main__":
    e.run_test(main)
