"""The editor's window as the end-to-end tests drive it: where its widgets are, and the steps of
a user (choose in a list, answer a dialog, send and read what the surface got)."""

import os

import e2elib as e

TITLE = r"^KelvoPro X/XS Tesk V2\.30$"

# Window coordinates of the panel's widgets at 100 % (1010 x 750): the inspector's lists and
# value field, the command row, the live link's switches and the status bar.
MODE_BOX = (125, 639)
TYPE_BOX = (324, 639)
CHANNEL_BOX = (462, 639)
MESSAGE_BOX = (699, 639)
VALUE_FIELD = (941, 639)
FIRMWARE_BUTTON = (67, 702)
CONNECT_BUTTON = (589, 702)
SEND_BUTTON = (707, 702)
LOAD_BUTTON = (825, 702)
SAVE_BUTTON = (943, 702)
FOLLOW_TOGGLE = (474, 25)
MONITOR_BUTTON = (466, 51)
STATUS_BAR_Y = 737
KNOB_1 = (49, 132)              # control 95, the first channel knob
DIALOG_CONNECT_BUTTON = (141, 202)
CHOOSER_FILE_FIELD = (300, 436)

KNOB_1_TYPE_MESSAGE = 32 + 1 + 94 + 94          # after preamble, start, button types and values
KNOB_1_VALUE_MESSAGE = KNOB_1_TYPE_MESSAGE + 18


class Editor:
    def __init__(self, display, window, shots):
        self.display, self.window, self.shots = display, window, shots

    def click(self, position):
        e.click(self.display, self.window, *position)

    def choose(self, box, downs):
        """Opens a chooser and moves its highlight `downs` items down from the current one (up,
        for a negative number)."""
        # A click the loaded display dropped is made again, after long enough that a list slow
        # to open is not clicked into.
        e.click_until(self.display, self.window, *box, lambda: e.find_windows(self.display, "^menu$"),
                      timeout=30, retry_after=6.0, what="the list to open")
        if downs:
            e.xdotool(self.display, "key", "--delay", "15", *(["Down" if downs > 0 else "Up"] * abs(downs)))
        e.xdotool(self.display, "key", "Return")
        # On a loaded machine the virtual display now and then drops a key: Return again, but
        # only while the list is still open (in the panel, Return would open a chooser).
        try:
            e.wait_until(lambda: not e.find_windows(self.display, "^menu$"), 3, what="the list to close")
        except e.E2EFailure:
            if e.find_windows(self.display, "^menu$"):
                e.xdotool(self.display, "key", "Return")
            e.wait_until(lambda: not e.find_windows(self.display, "^menu$"), 10, what="the list to close")

    def connect(self):
        """Connect, and the dialog's Connect button: the simulated surface becomes the output. A
        loaded display may drop either click: Connect is clicked again until the dialog opens, its
        button until it closes."""
        dialog = e.click_until(self.display, self.window, *CONNECT_BUTTON,
                               lambda: e.find_windows(self.display, "^Select your device$"),
                               timeout=30, retry_after=5.0, what="the device dialog to open")[0]
        e.click_until(self.display, dialog, *DIALOG_CONNECT_BUTTON,
                      lambda: not e.find_windows(self.display, "^Select your device$"),
                      timeout=20, retry_after=2.0, what="the dialog to close")

    def shot(self, name):
        e.screenshot(self.display, os.path.join(self.shots, name + ".png"))

    def dismiss_alert(self, title):
        alert = e.wait_for_window(self.display, "^%s$" % title, timeout=10)
        e.key(self.display, alert, "Return")
        e.wait_until(lambda: not e.find_windows(self.display, "^%s$" % title), 10, what="the alert to close")

    def choose_file(self, title, path):
        chooser = e.wait_for_window(self.display, "^%s$" % title, timeout=10)
        e.click(self.display, chooser, *CHOOSER_FILE_FIELD)
        # Replace the name a chooser may suggest.
        e.xdotool(self.display, "key", "ctrl+a")
        e.xdotool(self.display, "type", "--delay", "5", path)
        # The first Return takes the chooser into the file's folder, the second chooses the file.
        for _ in range(3):
            e.xdotool(self.display, "key", "Return")
            try:
                e.wait_until(lambda: not e.find_windows(self.display, "^%s$" % title), 2, what="the chooser to close")
                return
            except e.E2EFailure:
                pass
        raise e.E2EFailure("the %s chooser did not take %s" % (title, path))


def last_transfer(log):
    """The messages of the last transfer in the log, as byte strings."""
    rx = [entry[3] for entry in e.parse_sim_log(log) if entry[1] == "rx"]
    e.check(len(rx) >= 262 and len(rx) % 262 == 0, "the log holds %d messages, not whole transfers" % len(rx))
    return rx[-262:]


def send_and_read_knob_1(editor, log, shot=None, check_symbol=False):
    """Clicks Send Data, confirms "Done!", and returns knob 1's type and value messages as sent."""
    editor.click(SEND_BUTTON)
    alert = e.wait_for_window(editor.display, "^Send Mapping$", timeout=10)
    if check_symbol:
        # A success shows the information symbol (teal), whole.
        e.check_alert_symbol(editor.display, alert, 170, 200)
        e.check(e.bounds_of_hue(editor.display, alert, 10, 40) is None, "a success is shown with a warning")
    if shot:
        editor.shot(shot)
    editor.dismiss_alert("Send Mapping")
    sent = last_transfer(log)
    return sent[KNOB_1_TYPE_MESSAGE].hex(" "), sent[KNOB_1_VALUE_MESSAGE].hex(" "), sent[32]
