"""One map, one transfer: in User Defined (MCP), fader 3 set to control change 100 on channel 11
and sent; then R on the MCP map and User Defined sent again; then the editor quit, started
again and the map sent once more. The surface must get fader 3 the same way all three times,
as the picture, the choosers and the saved settings say."""

import argparse
import os

import e2elib as e
from editorlib import CHANNEL_BOX, MESSAGE_BOX, MODE_BOX, SEND_BUTTON, TYPE_BOX, Editor, last_transfer

ANY_TITLE = r"^KelvoPro X/XS Tesk V2\.30"
FADER_3 = (178, 456)                                       # control 106, in the mixer section
FADER_3_TYPE_MESSAGE = 32 + 1 + 94 + 94 + 8 + 1 + 2       # after the knobs, the jog wheel and faders 1 and 2
FADER_3_VALUE_MESSAGE = FADER_3_TYPE_MESSAGE + 18

# Control change on channel 11: type code 0 for a fader, (11 - 1) * 16 = 0xA0; value 100 = 0x64.
CC_100_ON_CHANNEL_11 = ("9f 0a 00", "9f 06 04")


def start(app, env, display, shots):
    process = e.start([app], env, "editor")
    window = e.wait_for_window(display, ANY_TITLE, timeout=30)
    e.settled_geometry(display, window)
    return process, Editor(display, window, shots)


def send_and_read_fader_3(editor, log, shot):
    editor.click(SEND_BUTTON)
    e.wait_for_window(editor.display, "^Send Mapping$", timeout=10)
    editor.shot(shot)
    editor.dismiss_alert("Send Mapping")
    sent = last_transfer(log)
    return sent[FADER_3_TYPE_MESSAGE].hex(" "), sent[FADER_3_VALUE_MESSAGE].hex(" ")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("one-map-one-transfer")

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        log = os.path.join(root, "sim.log")
        env["TESK_SIM_LOG"] = log

        process, editor = start(args.app, env, display, shots)
        # User Defined (MCP); fader 3 from pitch bend on channel 3 to control change 100 on 11.
        editor.choose(MODE_BOX, 3)
        editor.click(FADER_3)
        editor.choose(TYPE_BOX, -1)
        editor.choose(CHANNEL_BOX, 8)
        editor.choose(MESSAGE_BOX, 100)
        editor.shot("1-edited")

        first = send_and_read_fader_3(editor, log, "2-sent")
        e.check(first == CC_100_ON_CHANNEL_11, "fader 3 was first sent as %s / %s" % first)

        # MCP, R there, back to User Defined: its map is as it was, and so is what it sends.
        editor.choose(MODE_BOX, -3)
        e.key(display, editor.window, "r")
        editor.choose(MODE_BOX, 3)
        second = send_and_read_fader_3(editor, log, "3-sent-after-mcp-reset")
        e.check(second == CC_100_ON_CHANNEL_11, "after R in MCP, fader 3 was sent as %s / %s" % second)

        e.key(display, editor.window, "Escape")
        e.check(process.wait(timeout=20) == 0, "the editor did not end cleanly")

        # Started again, with the maps the settings kept (the surface chosen by itself).
        process, editor = start(args.app, env, display, shots)
        third = send_and_read_fader_3(editor, log, "4-sent-after-restart")
        e.check(third == CC_100_ON_CHANNEL_11, "after a restart, fader 3 was sent as %s / %s" % third)

        e.key(display, editor.window, "Escape")
        e.check(process.wait(timeout=20) == 0, "the editor did not end cleanly")


if __name__ == "__main__":
    e.run_test(main)
