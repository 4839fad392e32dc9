"""The editor's face with the real program on a virtual display and the simulated surface: an
alert closed with Return lets the next one appear; the status bar's badge says where the surface
stands (there, unplugged, waiting in its loader, being upgraded), read back from the window that
shows its words; Tab reaches every list, field and button with a visible ring; Ctrl+plus and
Ctrl+0 change the window's size."""

import argparse
import colorsys
import os
import subprocess

import e2elib as e
from editorlib import (KNOB_1_VALUE_MESSAGE, CHANNEL_BOX, CONNECT_BUTTON, FIRMWARE_BUTTON, FOLLOW_TOGGLE, KNOB_1, LOAD_BUTTON, MESSAGE_BOX,
                       MODE_BOX, MONITOR_BUTTON, SAVE_BUTTON, SEND_BUTTON, STATUS_BAR_Y, TITLE, TYPE_BOX, VALUE_FIELD,
                       Editor, last_transfer)

MIDDLE_DOT = "\u00b7"


def tooltip_text(display):
    """The words of the tooltip shown, from its window's name (the tip window carries it)."""
    env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8")
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env, capture_output=True,
                         timeout=20).stdout.decode().split()
    for window in out:
        name = e.full_window_name(display, window)
        if name and not name.startswith("KelvoPro") and name != "menu":
            return name
    return None


def badge_text(editor, stalled=None):
    """Points at the status bar's badge (its right end) and reads its tooltip's first line; with
    `stalled` (the editor's program), the editor is stopped for 1.5 s as soon as the pointer is
    there, longer than it waits for a tip with the pointer at rest."""
    width = e.window_geometry(editor.display, editor.window)[2]
    # Away first, so the tip is asked for afresh.
    e.xdotool(editor.display, "mousemove", "--window", editor.window, 400, 300)
    e.wait_until(lambda: not tooltip_text(editor.display), 10, what="the last tooltip to go")
    e.xdotool(editor.display, "mousemove", "--window", editor.window, width - 40, STATUS_BAR_Y)
    if stalled is not None:
        stalled.stall(1.5)
    text = e.wait_until(lambda: tooltip_text(editor.display), 10, what="the badge's tooltip")
    # xprop writes a newline in a name as \012.
    return text.replace("\\012", "\n").split("\n")[0]


def wait_for_badge(editor, expected):
    seen = []

    def matches():
        seen.append(None)
        seen[-1] = badge_text(editor)
        return seen[-1] == expected

    try:
        e.wait_until(matches, 15, interval=0.3, what="the badge to say %r" % expected)
    except e.E2EFailure:
        # A tip that never showed says so itself.
        if seen[-1] is None:
            raise
        raise e.E2EFailure("the badge says %r, not %r" % (seen[-1], expected))


def focus_ring(display, window):
    """The bounds of the keyboard focus ring (the look's focus blue), or None."""
    width, height, rgb = e.window_pixels(display, window)
    found = None
    for y in range(0, height):
        row = 3 * y * width
        for x in range(width):
            r, g, b = rgb[row + 3 * x: row + 3 * x + 3]
            if abs(r - 0x2f) < 14 and abs(g - 0x6f) < 14 and abs(b - 0xe4) < 14:
                found = (x, y, x + 1, y + 1) if found is None else \
                    (min(found[0], x), min(found[1], y), max(found[2], x + 1), max(found[3], y + 1))
    return found


def send_and_close_with_return(editor):
    editor.click(SEND_BUTTON)
    alert = e.wait_for_window(editor.display, "^Send Mapping$", timeout=10)
    # The pointer stays over the main window, as after a click there: the key goes to the alert
    # all the same.
    e.xdotool(editor.display, "key", "--clearmodifiers", "Return")
    e.wait_until(lambda: not e.find_windows(editor.display, "^Send Mapping$"), 10, what="Return to close the alert")
    return alert


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("editor-face")

    with e.virtual_display(1600, 1200) as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        fifo = os.path.join(root, "surface")
        os.mkfifo(fifo)
        env["TESK_SIM_INPUT"] = fifo
        log = os.path.join(root, "sim.log")
        env["TESK_SIM_LOG"] = log

        app = e.start([args.app], env, "editor")
        editor = Editor(display, e.wait_for_window(display, TITLE, timeout=30), shots)
        x, y, width, height = e.settled_geometry(display, editor.window)
        e.check((width, height) == (1010, 750), "the window is %dx%d" % (width, height))

        # The surface is there and has not been sent this map.
        wait_for_badge(editor, "Kelvo Pro X %s not sent" % MIDDLE_DOT)

        # Alerts: closed with Return, and the next one appears all the same, three times over.
        for attempt in range(3):
            send_and_close_with_return(editor)
        wait_for_badge(editor, "Kelvo Pro X %s map sent" % MIDDLE_DOT)
        editor.shot("1-sent")

        # Unplugged, and back.
        with open(fifo, "w") as f:
            f.write("unplug\n")
        wait_for_badge(editor, "Kelvo Pro X %s not connected" % MIDDLE_DOT)
        editor.shot("2-unplugged")
        with open(fifo, "w") as f:
            f.write("plug\n")
        wait_for_badge(editor, "Kelvo Pro X %s map sent" % MIDDLE_DOT)

        # Tab goes through the picture, the inspector, the commands and the live link's switches.
        e.key(display, editor.window, "ctrl+4")
        editor.click(KNOB_1)
        expected = [("the picture's knob 1", KNOB_1), ("Control Mode", MODE_BOX), ("Msg Type", TYPE_BOX),
                    ("Channel", CHANNEL_BOX), ("Message", MESSAGE_BOX), ("the value field", VALUE_FIELD),
                    ("Firmware Upgrade", FIRMWARE_BUTTON), ("Connect", CONNECT_BUTTON), ("Send Data", SEND_BUTTON),
                    ("Load File", LOAD_BUTTON), ("Save File", SAVE_BUTTON), ("Follow surface", FOLLOW_TOGGLE),
                    ("MIDI Monitor", MONITOR_BUTTON), ("the picture again", KNOB_1)]
        e.xdotool(display, "mousemove", "--window", editor.window, 500, 300)
        def ring_around(cx, cy):
            ring = focus_ring(display, editor.window)
            return ring is not None and ring[0] < cx < ring[2] and ring[1] < cy < ring[3]

        for index, (what, (cx, cy)) in enumerate(expected):
            if index > 0:
                e.key(display, editor.window, "Tab")
            e.wait_until(lambda: ring_around(cx, cy), 5,
                         what="the ring around %s %r after %d Tabs" % (what, (cx, cy), index))
        # Shift+Tab goes back.
        e.key(display, editor.window, "shift+Tab")
        e.wait_until(lambda: ring_around(*MONITOR_BUTTON), 5, what="Shift+Tab to go back to the MIDI Monitor button")
        editor.shot("3-focus")

        # Typing in an open list jumps to the entry that starts with it: 120 for knob 1, then
        # Ctrl+Enter sends.
        editor.click(MESSAGE_BOX)
        e.wait_for_window(display, "^menu$", timeout=10)
        # Keys reach the open list in the order typed.
        e.xdotool(display, "key", "--delay", "60", "1", "2", "0", "Return")
        e.wait_until(lambda: not e.find_windows(display, "^menu$"), 10, what="the list to close")
        e.key(display, editor.window, "ctrl+Return")
        e.wait_for_window(display, "^Send Mapping$", timeout=10)
        e.xdotool(display, "key", "Return")
        e.wait_until(lambda: not e.find_windows(display, "^Send Mapping$"), 10, what="Return to close the alert")
        value = last_transfer(log)[KNOB_1_VALUE_MESSAGE].hex(" ")
        e.check(value == "9f 07 08", "knob 1 was sent with %s, not value 120 (9f 07 08)" % value)

        # Zoom: Ctrl+plus makes the window a quarter larger, Ctrl+0 gives it back its size.
        e.key(display, editor.window, "ctrl+plus")
        e.wait_until(lambda: e.window_geometry(display, editor.window)[2:] == (1262, 938) or
                     e.window_geometry(display, editor.window)[2:] == (1263, 938), 10, what="the window at 125 %")
        editor.shot("4-zoom-125")
        e.key(display, editor.window, "ctrl+0")
        e.wait_until(lambda: e.window_geometry(display, editor.window)[2:] == (1010, 750), 10, what="the window at 100 %")

        # Being upgraded: the wizard holds the surface; the monitor's title carries the badge's
        # words (the main window's tips wait while the wizard is modal).
        editor.click(MONITOR_BUTTON)
        monitor = e.wait_for_window(display, "^MIDI Monitor", timeout=10)

        def beside():
            ex, _, ew, _ = e.window_geometry(display, editor.window)
            mx, _, mw, _ = e.window_geometry(display, monitor)
            return mx >= ex + ew or mx + mw <= ex

        e.wait_until(beside, 10, what="the monitor beside the editor, not over it")
        e.key(display, monitor, "Escape")
        # Closing the monitor hides its window.
        e.wait_until(lambda: not e.xdotool(display, "search", "--onlyvisible", "--name", "^MIDI Monitor", check_status=False),
                     10, what="Escape to close the monitor")
        editor.click(MONITOR_BUTTON)
        monitor = e.wait_for_window(display, "^MIDI Monitor", timeout=10)
        editor.click(FIRMWARE_BUTTON)
        warning = e.wait_for_window(display, "^Firmware Upgrader about to start$", timeout=10)
        e.key(display, warning, "Return")
        wizard = e.wait_for_window(display, "^Firmware Upgrade$", timeout=10)
        e.wait_until(lambda: e.full_window_name(display, monitor).endswith("being upgraded"), 10,
                     what="the monitor's title to say the surface is being upgraded")
        e.screenshot(display, os.path.join(shots, "5-being-upgraded.png"))
        e.key(display, wizard, "Escape")
        e.wait_until(lambda: not e.find_windows(display, "^Firmware Upgrade"), 10, what="the wizard to close")

        e.key(display, editor.window, "Escape")
        e.check(app.wait(timeout=20) == 0, "the editor did not end cleanly")

        # A surface waiting in its loader at start is told of at once.
        loader_env = dict(env, TESK_SIM_STATE="loader")
        loader_env.pop("TESK_SIM_INPUT")
        app = e.start([args.app], loader_env, "editor-in-loader")
        editor = Editor(display, e.wait_for_window(display, TITLE, timeout=30), shots)
        e.settled_geometry(display, editor.window)
        in_loader = "in its firmware loader \u2014 recover it from Firmware Upgrade"
        wait_for_badge(editor, in_loader)
        editor.shot("6-in-loader")

        # A tip still shows when the editor stalls as the pointer comes to rest (a loaded
        # machine): the pointer is not moved again.
        e.check(badge_text(editor, stalled=app) == in_loader, "after a stall the badge's tip did not show")

        e.key(display, editor.window, "Escape")
        e.check(app.wait(timeout=20) == 0, "the editor did not end cleanly")


if __name__ == "__main__":
    e.run_test(main)
