"""The real editor under a virtual display: its window, the single running instance, Escape,
and the settings file written at exit."""

import argparse
import os
import subprocess
import xml.etree.ElementTree as ET

import e2elib as e

TITLE = "KelvoPro X/XS Tesk V2.30"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        first = e.start([args.app], env, "editor")
        window = e.wait_for_window(display, "^" + TITLE.replace(".", r"\.") + "$", timeout=30)
        # The window is mapped before the panel gives it its size: wait for the final size.
        _, _, width, height = e.settled_geometry(display, window)
        e.check((width, height) == (1010, 750), "window is %dx%d, expected 1010x750" % (width, height))

        # The tool tells the same name and version as the window's title.
        version = subprocess.run([args.tesk, "--version"], capture_output=True, text=True, timeout=30).stdout
        e.check(version.startswith(e.window_name(display, window) + " (build "), "tesk --version says %r" % version)
        e.screenshot(display, os.path.join(e.artefact_folder("app"), "start.png"))

        # Linux has no application menu: the About item is offered on a right click in the
        # window's background (here beside the logos), and opens its dialog; Escape closes it.
        e.choose_from_menu(display, window, (150, 40), (20, 10))
        about = e.wait_for_window(display, r"^About Kelvo Pro X/XS$", timeout=10)
        e.key(display, about, "Escape")
        e.wait_until(lambda: not e.find_windows(display, r"^About Kelvo Pro X/XS$"), 10,
                     what="the About dialog to close")

        # Give the keyboard focus elsewhere, so the hand-over has something to show.
        e.xdotool(display, "windowfocus", "--sync", "0", check_status=False)

        second = subprocess.run([args.app, "--some", "argument"], env=env, capture_output=True, timeout=30)
        e.check(second.returncode == 0, "second start ended with status %d" % second.returncode)
        e.check(first.poll() is None, "the first instance ended when the second started")

        # The running window takes the focus, and no second window appeared (the second start
        # has ended: none can appear later).
        e.wait_until(lambda: e.xdotool(display, "getwindowfocus", check_status=False) == window, 5,
                     what="the running window to take the focus after the second start")
        windows = e.find_windows(display, "^" + TITLE.replace(".", r"\.") + "$")
        e.check(len(windows) == 1, "expected one editor window, found %d" % len(windows))

        e.key(display, window, "Escape")
        status = first.wait(timeout=20)
        e.check(status == 0, "editor ended with status %d" % status)

        settings_file = os.path.join(env["TESK_SETTINGS_DIR"], "KelvoProX.conf")
        e.check(os.path.isfile(settings_file), "no settings file at %s" % settings_file)
        values = e.read_properties_file(settings_file)
        e.check(list(values) == ["modes"], "settings keys are %r, expected only 'modes'" % list(values))
        modes = ET.fromstring(values["modes"])
        e.check(modes.tag == "modes" and modes.get("current") == "mackie", "modes element is wrong")
        e.check([m.get("mode") for m in modes.findall("map")] == ["mackie", "logic", "pro-tools", "user-defined"],
                "maps in the settings are wrong")


if __name__ == "__main__":
    e.run_test(main)
