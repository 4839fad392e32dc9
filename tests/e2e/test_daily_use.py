"""The editor as a person uses it day to day, with the real program under a virtual display:
an edit survives the editor being killed a second later; a damaged settings file is kept aside
and the editor starts with the factory maps; one map that cannot be read costs only that map; a
map file named on the command line opens, and a second start hands its file to the running
editor, names with quotes and blanks in them included; many handed-over files that cannot be
opened, a named pipe among them, neither hang the editor nor open a window each."""

import argparse
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import e2elib as e
from editorlib import KNOB_1, MODE_BOX, TYPE_BOX, Editor, send_and_read_knob_1

ANY_TITLE = r"^KelvoPro X/XS Tesk V2\.30"


def connect(editor):
    editor.connect()


def start(app, env, display, shots, args=()):
    process = e.start([app, *args], env, "editor")
    window = e.wait_for_window(display, ANY_TITLE, timeout=30)
    e.settled_geometry(display, window)
    return process, Editor(display, window, shots)


def stop(process, editor):
    e.key(editor.display, editor.window, "Escape")
    e.check(process.wait(timeout=20) == 0, "the editor did not end cleanly")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("daily-use")

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        log = os.path.join(root, "sim.log")
        env["TESK_SIM_LOG"] = log
        settings = os.path.join(env["TESK_SETTINGS_DIR"], "KelvoProX.conf")

        # An edit, and the editor killed a second later: the next start has it, and sends it.
        process, editor = start(args.app, env, display, shots)
        editor.choose(MODE_BOX, 3)         # User Defined (MCP)
        editor.click(KNOB_1)
        editor.choose(TYPE_BOX, 1)         # knob 1 becomes a pitch bend

        # The settings are written shortly after a change (the README says within a second;
        # the bound here is generous, for a loaded machine): the kill comes once they hold it.
        def edit_saved():
            if not os.path.isfile(settings):
                return False
            modes = e.read_properties_file(settings).get("modes", "")
            return re.search(r'<control id="95"[^>]*type="pitch"', modes) is not None

        e.wait_until(edit_saved, 5, what="the settings file to hold the edit")
        process.kill()

        process, editor = start(args.app, env, display, shots)
        editor.shot("1-after-the-kill")
        connect(editor)
        type_message, value_message, start_message = send_and_read_knob_1(editor, log)
        e.check(type_message == "9f 00 01", "knob 1 was sent as %s after the restart" % type_message)
        e.check(start_message[6] == 4, "the restart is not in the User Defined mode (%d)" % start_message[6])
        stop(process, editor)

        # A damaged settings file: kept aside, and the factory maps.
        with open(settings, "wb") as f:
            f.write(b"CPRP this is not what the editor writes")
        process, editor = start(args.app, env, display, shots)
        editor.shot("2-damaged-settings")
        e.check(os.path.isfile(settings + ".bad"), "no .bad copy of the damaged settings")
        connect(editor)
        type_message, _, start_message = send_and_read_knob_1(editor, log)
        e.check((type_message, start_message[6]) == ("9f 00 02", 1), "not the factory maps after a damaged file")
        stop(process, editor)

        # Saved maps of which one cannot be read: the others come back, that one alone is the
        # factory map, and the file is kept aside.
        maps = {}
        for mode in ("mackie", "logic", "pro-tools", "user-defined"):
            path = os.path.join(root, mode + ".tesk")
            subprocess.run([args.tesk, "save", "--mode", mode, path], env=env, check=True, capture_output=True, timeout=30)
            maps[mode] = ET.parse(path).getroot()
        maps["user-defined"].find("controls/control[@id='95']").set("type", "pitch")   # knob 1 a pitch bend
        maps["logic"].find("controls/control[@id='7']").set("chan", "17")              # Logic's map broken
        modes = ET.Element("modes", {"current": "user-defined"})
        modes.extend(maps.values())
        os.remove(settings + ".bad")
        e.write_properties_file(settings, {"modes": ET.tostring(modes, encoding="unicode")})
        process, editor = start(args.app, env, display, shots)
        editor.shot("3-one-map-unreadable")
        e.check(os.path.isfile(settings + ".bad"), "no .bad copy of the settings with an unreadable map")
        connect(editor)
        type_message, _, start_message = send_and_read_knob_1(editor, log)
        e.check((type_message, start_message[6]) == ("9f 00 01", 4), "the readable maps were not restored: %s, mode %d"
                % (type_message, start_message[6]))
        stop(process, editor)

        # A map file on the command line, and a second start's file handed over, each named
        # exactly, beside a file whose name is where a quote would cut theirs.
        first = os.path.join(root, 'first " map.tesk')
        second = os.path.join(root, 'second " map.tesk')
        for path, mode in ((first, "user-defined"), (second, "logic"), (os.path.join(root, "first "), "mackie"),
                           (os.path.join(root, "second "), "mackie")):
            subprocess.run([args.tesk, "save", "--mode", mode, path], env=env, check=True, capture_output=True, timeout=30)

        process, editor = start(args.app, env, display, shots, [first])
        e.wait_until(lambda: e.window_name(display, editor.window).endswith('first " map.tesk'), 10,
                     what="the title to name first \" map.tesk")

        handed = subprocess.run([args.app, os.path.relpath(second, root)], env=env, cwd=root, capture_output=True, timeout=30)
        e.check(handed.returncode == 0, "the second start ended with %d" % handed.returncode)
        e.wait_until(lambda: e.window_name(display, editor.window).endswith('second " map.tesk'), 10,
                     what="the running editor to load second \" map.tesk")
        e.check(len(e.find_windows(display, ANY_TITLE)) == 1, "a second editor window appeared")
        editor.shot("4-handed-over")

        # Many files handed over that cannot be opened, a named pipe among them: one report
        # in the status line, no window each, and the editor still answers.
        pipe = os.path.join(root, "pipe.tesk")
        os.mkfifo(pipe)
        for name in [pipe] + [os.path.join(root, "missing-%d.tesk" % i) for i in range(40)]:
            subprocess.run([args.app, name], env=env, cwd=root, capture_output=True, timeout=30)
        handed = subprocess.run([args.app, first], env=env, cwd=root, capture_output=True, timeout=30)
        e.check(handed.returncode == 0, "the last start ended with %d" % handed.returncode)
        e.wait_until(lambda: e.window_name(display, editor.window).endswith('first " map.tesk'), 15,
                     what="the running editor to load first \" map.tesk after the failures")
        editor.shot("5-many-failures")
        e.check(e.find_windows(display, "^Load Mapping$") == [], "handed-over failures opened alert windows")
        stop(process, editor)


if __name__ == "__main__":
    e.run_test(main)
