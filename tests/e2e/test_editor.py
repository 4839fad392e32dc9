"""The real editor under a virtual display with the simulated surface: edit a control in the
User Defined mode with the choosers, connect, send, and check what the surface received; save
the map, restore the factory map with R, load the file back; open and close the firmware wizard.
Screenshots of each stage are kept as artefacts."""

import argparse
import os
import time

import e2elib as e
from editorlib import (CHANNEL_BOX, FIRMWARE_BUTTON, KNOB_1,
                       MESSAGE_BOX, MODE_BOX, TITLE, TYPE_BOX, Editor, send_and_read_knob_1)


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

        app = e.start([args.app], env, "editor")
        editor = Editor(display, e.wait_for_window(display, TITLE, timeout=30), shots)
        editor.shot("1-start")

        # User Defined (MCP) is the fourth mode; knob 1 goes to pitch bend on channel 5, value 40.
        editor.choose(MODE_BOX, 3)
        editor.click(KNOB_1)
        editor.choose(TYPE_BOX, 1)
        editor.choose(CHANNEL_BOX, 4)
        editor.choose(MESSAGE_BOX, 24)
        editor.shot("2-edited")

        editor.connect()

        # Pitch bend (type code 1) on channel 5: 0x41; value 40: 0x28.
        edited = ("9f 04 01", "9f 02 08")
        type_message, value_message, start = send_and_read_knob_1(editor, log, shot="3-sent", check_symbol=True)
        e.check((type_message, value_message) == edited,
                "knob 1 was sent as %s / %s" % (type_message, value_message))
        e.check(start[6] == 4, "the start message names mode %d" % start[6])

        # Ctrl+S with no file yet asks for one.
        e.key(display, editor.window, "ctrl+s")
        editor.choose_file("Save Mapping", map_file)
        e.wait_until(lambda: os.path.isfile(map_file), 10, what="the map file")
        with open(map_file, encoding="utf-8") as f:
            e.check('<control id="95" kind="knob" type="pitch" chan="5" value="40"/>' in f.read(),
                    "the saved file lacks the edit")

        # R restores the factory map: the next send carries control change 16 again.
        e.key(display, editor.window, "r")
        editor.shot("4-reset")
        e.check(send_and_read_knob_1(editor, log)[:2] == ("9f 00 02", "9f 01 00"), "R did not restore knob 1")

        e.key(display, editor.window, "ctrl+o")
        editor.choose_file("Load Mapping", map_file)
        e.wait_until(lambda: e.window_name(display, editor.window).endswith(os.path.basename(map_file)), 10,
                     what="the title to name the loaded file")
        editor.shot("5-loaded")
        e.check(send_and_read_knob_1(editor, log)[:2] == edited, "loading did not bring the edit back")

        # With a file loaded, Ctrl+S writes to it without asking: after R it holds the factory knob 1.
        e.key(display, editor.window, "r")
        e.key(display, editor.window, "ctrl+s")

        def saved_again():
            with open(map_file, encoding="utf-8") as f:
                return '<control id="95" kind="knob" type="pitch"' not in f.read()

        e.wait_until(saved_again, 10, what="Ctrl+S to write the loaded file again")
        e.check(not e.find_windows(display, "^Save Mapping$"), "Ctrl+S asked for a file it had")

        # The firmware wizard opens after the hub warning and closes with Escape.
        editor.click(FIRMWARE_BUTTON)
        warning = e.wait_for_window(display, "^Firmware Upgrader about to start$", timeout=10)
        editor.shot("6-hub-warning")
        # It warns, so it shows the warning symbol (orange), not the information symbol (teal).
        e.check_alert_symbol(display, warning, 10, 40)
        e.check(e.bounds_of_hue(display, warning, 170, 200) is None, "the hub warning shows the information symbol")
        e.key(display, warning, "Return")
        wizard = e.wait_for_window(display, "^Firmware Upgrade$", timeout=10)
        editor.shot("7-wizard")

        # The wizard holds the keyboard focus without a click: M switches it to its manual
        # mode. With no window manager, typed keys go to the window under the pointer, so the
        # pointer rests over the wizard, without clicking. The hub warning hands the focus back
        # to the editor as it closes and the wizard takes it again: a key typed in between
        # would be lost, so the focus must have settled first.
        e.xdotool(display, "mousemove", "--window", wizard, 100, 100)
        focused = []

        def focus_settled():
            focused.append(e.xdotool(display, "getwindowfocus", check_status=False) == wizard)
            time.sleep(0.2)
            return focused[-3:] == [True] * 3

        e.wait_until(focus_settled, 8, what="the wizard to hold the focus")
        e.xdotool(display, "key", "--clearmodifiers", "m")
        e.wait_until(lambda: e.window_name(display, wizard) == "Firmware Upgrade [M]", 5,
                     what="M to reach the wizard")
        e.key(display, wizard, "Escape")
        e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade"), 10, what="the wizard to close")

        e.key(display, editor.window, "Escape")
        status = app.wait(timeout=20)
        e.check(status == 0, "the editor ended with status %d" % status)


if __name__ == "__main__":
    e.run_test(main)
