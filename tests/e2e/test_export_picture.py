"""The editor's Export Picture, through its right-click menu and file chooser in the real program
under a virtual display: the PNG it writes is byte for byte the one `tesk render` writes for the
same map file, and so is the SVG of the XS picture after a click on the wordmark."""

import argparse
import os
import xml.etree.ElementTree as ET

import e2elib as e
from editorlib import Editor

ANY_TITLE = r"^KelvoPro X/XS Tesk V2\.30"
MENU_SPOT = (150, 40)          # the window's background beside the logos
EXPORT_ITEM = (20, 34)         # the menu's second item, under About
WORDMARK = (300, 45)           # a click switches between the X and XS pictures


def export(editor, path):
    e.choose_from_menu(editor.display, editor.window, MENU_SPOT, EXPORT_ITEM)
    editor.choose_file("Export Picture", path)
    e.wait_until(lambda: os.path.exists(path), 10, what="the picture " + path)


def same_bytes(a, b):
    with open(a, "rb") as first, open(b, "rb") as second:
        return first.read() == second.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("export-picture")

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        run = e.tool_runner(args.tesk, env, root)

        # A User Defined map with two edits, so the picture shows more than a factory map.
        run("save", "--mode", "user-defined", "studio.tesk")
        path = os.path.join(root, "studio.tesk")
        tree = ET.parse(path)
        for control in tree.getroot().find("controls"):
            if control.get("id") in ("5", "100"):
                control.set("value", "77")
        tree.write(path, xml_declaration=True, encoding="UTF-8")

        # Ended by the test's runner on a failure, after the display has been shot.
        process = e.start([args.app, path], env, "editor")
        window = e.wait_for_window(display, ANY_TITLE + ".*studio", timeout=30)
        e.settled_geometry(display, window)
        editor = Editor(display, window, shots)

        exported = os.path.join(root, "exported.png")
        export(editor, exported)
        run("render", "studio.tesk", "--out", "rendered.png")
        e.check(same_bytes(exported, os.path.join(root, "rendered.png")),
                "Export Picture's PNG differs from tesk render's")

        editor.click(WORDMARK)
        e.wait_until(lambda: e.window_geometry(display, window)[2] == 548, 10, what="the XS picture")
        exported = os.path.join(root, "exported-xs.svg")
        export(editor, exported)
        run("render", "studio.tesk", "--model", "xs", "--out", "rendered-xs.svg")
        e.check(same_bytes(exported, os.path.join(root, "rendered-xs.svg")),
                "Export Picture's SVG of the XS differs from tesk render's")
        editor.shot("after-export")

        e.key(display, window, "Escape")
        e.check(process.wait(timeout=20) == 0, "the editor did not end cleanly")


if __name__ == "__main__":
    e.run_test(main)
