"""Steps both wizard end-to-end runs share: closing the success alert and the wizard, and
checking what the simulated loader assembled."""

import os
import re
import subprocess
import time

import e2elib as e


def screenshots(display, folder):
    """A function that saves a screenshot of a window under a name, once its repaint has landed."""
    def shot(name, window):
        time.sleep(0.4)  # for the picture only: no check reads it
        e.screenshot(display, os.path.join(folder, name + ".png"), window)
    return shot


def press_ok(display, dialog):
    """Clicks OK (left of Cancel, in the strip 10 pixels in from the bottom right) and waits the dialog out."""
    _, _, width, height = e.settled_geometry(display, dialog)
    # A click a loaded display dropped is made again while the dialog stays open.
    e.click_until(display, dialog, width - 160, height - 25, lambda: dialog not in e.find_windows(display, "."),
                  timeout=30, retry_after=5.0, what="the dialog to close")


def request_logged(log_path):
    """Whether the simulated device has logged the upgrade request."""
    return os.path.exists(log_path) and "F0 1D 03 00 5E" in open(log_path).read()


def request_upgrade(display, wizard, x, y, log_path):
    """Erase, clicked again only while the device has not logged the request: a loaded display
    now and then drops a click. The second click waits long, as one made while the device is
    already restarting finds its port gone (seen on a machine loaded far beyond the test run)."""
    e.click_until(display, wizard, x, y, lambda: request_logged(log_path),
                  timeout=45, retry_after=15.0, what="the upgrade request")


def confirm_write(display, expected_text_start=None):
    """Answers the question asked before anything is written ("Write Firmware") with its default, OK."""
    confirm = e.wait_for_window(display, "^Write Firmware$", timeout=30)
    e.key(display, confirm, "Return")
    e.wait_until(lambda: confirm not in e.find_windows(display, "."), 10, what="the confirmation to close")
    return confirm


def confirm_success(display, success):
    """Confirms the success alert."""
    e.key(display, success, "Return")
    e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade Success$"), 10, what="the alert to close")


def escape_wizard(display, wizard, demo, timeout=30):
    """Closes the wizard with Escape, again while a pause of its own (a step's closing one) keeps
    it from listening."""
    deadline = time.monotonic() + timeout
    while True:
        # A click on its background gives the wizard the keyboard focus back (there is no window
        # manager to do that); Escape then closes it.
        e.xdotool(display, "windowfocus", "--sync", wizard, check_status=False)
        e.click(display, wizard, 6, 480)
        e.key(display, wizard, "Escape")
        try:
            e.wait_until(lambda: demo.poll() is not None, 3, what="Escape to close the wizard")
            return
        except e.E2EFailure:
            if time.monotonic() >= deadline:
                raise


def check_assembled(path, image, what):
    """The loader's image is the file, padded with zero bytes to whole 512-byte blocks."""
    with open(path, "rb") as f:
        assembled = f.read()
    e.check(assembled == image + bytes(-len(image) % 512),
            "the loader assembled %d bytes that differ from %s" % (len(assembled), what))


def stacking(display):
    """The top-level windows from the top of the stack to its bottom, as window ids."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True, timeout=20).stdout
    return [int(match, 16) for match in re.findall(r"^\s+(0x[0-9a-f]+) ", out, re.M)]


def is_above(display, upper, lower):
    """Whether window `upper` is stacked above window `lower` (both as xdotool gives them)."""
    order = stacking(display)
    return int(upper) in order and int(lower) in order and order.index(int(upper)) < order.index(int(lower))
