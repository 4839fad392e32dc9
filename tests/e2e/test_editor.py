"""The real editor under a virtual display with the simulated surface: edit a control in the
User Defined mode with the choosers, connect, send, and check what the surface received; save
the map, restore the factory map with R, load the file back; open and close the firmware wizard.
Screenshots of each stage are kept as artefacts."""

import argparse
import os
import subprocess
import time

import e2elib as e

TITLE = r"^KelvoPro X/XS Tesk V2\.30$"

# Window coordinates of the panel's widgets (1010 x 670).
MODE_BOX = (145, 616)
TYPE_BOX = (330, 616)
CHANNEL_BOX = (470, 616)
MESSAGE_BOX = (655, 616)
FIRMWARE_BUTTON = (112, 648)
CONNECT_BUTTON = (390, 648)
SEND_BUTTON = (496, 648)
LOAD_BUTTON = (602, 648)
SAVE_BUTTON = (708, 648)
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
        """Opens a chooser and moves its highlight `downs` items down from the current one."""
        self.click(box)
        e.wait_for_window(self.display, "^menu$", timeout=10)
        if downs:
            e.xdotool(self.display, "key", "--delay", "15", *(["Down"] * downs))
        e.xdotool(self.display, "key", "Return")
        e.wait_until(lambda: not e.find_windows(self.display, "^menu$"), 10, what="the list to close")

    def shot(self, name):
        e.screenshot(self.display, os.path.join(self.shots, name + ".png"))

    def dismiss_alert(self, title):
        alert = e.wait_for_window(self.display, "^%s$" % title, timeout=10)
        e.key(self.display, alert, "Return")
        e.wait_until(lambda: not e.find_windows(self.display, "^%s$" % title), 10, what="the alert to close")

    def choose_file(self, title, path):
        chooser = e.wait_for_window(self.display, "^%s$" % title, timeout=10)
        e.click(self.display, chooser, *CHOOSER_FILE_FIELD)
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


def send_and_read_knob_1(editor, log, shot=None):
    """Clicks Send Data, confirms "Done!", and returns knob 1's type and value messages as sent."""
    editor.click(SEND_BUTTON)
    e.wait_for_window(editor.display, "^Send Mapping$", timeout=10)
    if shot:
        editor.shot(shot)
    editor.dismiss_alert("Send Mapping")
    sent = last_transfer(log)
    return sent[KNOB_1_TYPE_MESSAGE].hex(" "), sent[KNOB_1_VALUE_MESSAGE].hex(" "), sent[32]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("editor")

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        log = os.path.join(root, "sim.log")
        env["TESK_SIM_LOG"] = log
        map_file = os.path.join(root, "edited.tesk")

        app = subprocess.Popen([args.app], env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            editor = Editor(display, e.wait_for_window(display, TITLE, timeout=30), shots)
            editor.shot("1-start")

            # User Defined (MCP) is the fourth mode; knob 1 goes to pitch bend on channel 5, value 40.
            editor.choose(MODE_BOX, 3)
            editor.click(KNOB_1)
            editor.choose(TYPE_BOX, 1)
            editor.choose(CHANNEL_BOX, 4)
            editor.choose(MESSAGE_BOX, 24)
            editor.shot("2-edited")

            editor.click(CONNECT_BUTTON)
            dialog = e.wait_for_window(display, "^Select your device$", timeout=10)
            e.click(display, dialog, *DIALOG_CONNECT_BUTTON)
            e.wait_until(lambda: not e.find_windows(display, "^Select your device$"), 10, what="the dialog to close")

            # Pitch bend (type code 1) on channel 5: 0x41; value 40: 0x28.
            edited = ("9f 04 01", "9f 02 08")
            type_message, value_message, start = send_and_read_knob_1(editor, log, shot="3-sent")
            e.check((type_message, value_message) == edited,
                    "knob 1 was sent as %s / %s" % (type_message, value_message))
            e.check(start[6] == 4, "the start message names mode %d" % start[6])

            editor.click(SAVE_BUTTON)
            editor.choose_file("Save Mapping", map_file)
            e.wait_until(lambda: os.path.isfile(map_file), 10, what="the map file")
            with open(map_file, encoding="utf-8") as f:
                e.check('<control id="95" kind="knob" type="pitch" chan="5" value="40"/>' in f.read(),
                        "the saved file lacks the edit")

            # R restores the factory map: the next send carries control change 16 again.
            e.key(display, editor.window, "r")
            time.sleep(0.3)
            editor.shot("4-reset")
            e.check(send_and_read_knob_1(editor, log)[:2] == ("9f 00 02", "9f 01 00"), "R did not restore knob 1")

            editor.click(LOAD_BUTTON)
            editor.choose_file("Load Mapping", map_file)
            time.sleep(0.3)
            editor.shot("5-loaded")
            e.check(send_and_read_knob_1(editor, log)[:2] == edited, "loading did not bring the edit back")

            # The firmware wizard opens after the hub warning and closes with Escape.
            editor.click(FIRMWARE_BUTTON)
            warning = e.wait_for_window(display, "^Firmware Upgrader about to start$", timeout=10)
            editor.shot("6-hub-warning")
            e.key(display, warning, "Return")
            wizard = e.wait_for_window(display, "^Firmware Upgrade$", timeout=10)
            editor.shot("7-wizard")
            e.key(display, wizard, "Escape")
            e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade$"), 10, what="the wizard to close")

            e.key(display, editor.window, "Escape")
            status = app.wait(timeout=20)
            e.check(status == 0, "the editor ended with status %d" % status)
        finally:
            if app.poll() is None:
                e.screenshot(display, os.path.join(shots, "failure.png"))
                app.kill()
                print(app.communicate()[0].decode(errors="replace")[-3000:])


if __name__ == "__main__":
    e.run_test(main)
