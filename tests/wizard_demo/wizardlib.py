"""Steps both wizard end-to-end runs share: closing the success alert and the wizard, and
checking what the simulated loader assembled."""

import time

import e2elib as e


def confirm_success(display, success):
    """Confirms the success alert and waits out the step's closing pauses."""
    e.key(display, success, "Return")
    e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade Success$"), 10, what="the alert to close")
    time.sleep(2.0)  # the step's closing pauses


def escape_wizard(display, wizard, demo):
    # A click on its background gives the wizard the keyboard focus back (there is no window
    # manager to do that); Escape then closes it.
    e.xdotool(display, "windowfocus", "--sync", wizard)
    e.click(display, wizard, 6, 480)
    e.key(display, wizard, "Escape")
    e.wait_until(lambda: demo.poll() is not None, 15, what="Escape to close the wizard")


def check_assembled(path, image, what):
    """The loader's image is the file, padded with zero bytes to whole 512-byte blocks."""
    with open(path, "rb") as f:
        assembled = f.read()
    e.check(assembled == image + bytes(-len(image) % 512),
            "the loader assembled %d bytes that differ from %s" % (len(assembled), what))
