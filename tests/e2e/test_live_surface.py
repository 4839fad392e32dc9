"""The surface speaks, with the real programs and the simulated surface: touching Play on the
surface selects Play in the editor's picture and the monitor lists the message as Play's;
`tesk monitor` prints it as one decoded line."""

import argparse
import errno
import os
import subprocess
import threading
import time

import e2elib as e
from editorlib import MONITOR_BUTTON, Editor

ANY_TITLE = r"^KelvoPro X/XS Tesk V2\.30"
PLAY = (868, 398, 51, 25)          # the Play button's bounds in the window
MONITOR_SAVE_BUTTON = (819, 16)    # in the monitor's 860-pixel-wide window


def tell_surface(fifo, command):
    """Writes one command into the surface's pipe; the product may take a moment to open it."""
    deadline = time.monotonic() + 10
    while True:
        try:
            fd = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            break
        except OSError as error:
            e.check(error.errno == errno.ENXIO and time.monotonic() < deadline, "the surface never opened its pipe")
            time.sleep(0.05)
    try:
        os.write(fd, (command + "\n").encode())
    finally:
        os.close(fd)


def accent_pixels(display, window, bounds):
    """How many pixels of the selection's accent (amber) lie within bounds of the window."""
    x0, y0, width, height = bounds
    full_width, _, rgb = e.window_pixels(display, window)
    count = 0
    for y in range(y0, y0 + height):
        for x in range(x0, x0 + width):
            r, g, b = rgb[3 * (y * full_width + x): 3 * (y * full_width + x) + 3]
            count += r > 220 and 160 < g < 215 and b < 60
    return count


def save_monitor(editor, monitor, path):
    """Saves the monitor's lines as its Save button does, and waits for the file."""
    e.click(editor.display, monitor, *MONITOR_SAVE_BUTTON)
    editor.choose_file("Save Messages", path)
    e.wait_until(lambda: os.path.isfile(path), 10, what="the monitor's file")


def check_tool(tesk, env, root):
    fifo = os.path.join(root, "tool-surface")
    os.mkfifo(fifo)
    tool_env = dict(env, TESK_SIM_INPUT=fifo)
    output = []
    process = subprocess.Popen([tesk, "monitor", "--port", "Kelvo Pro X", "--seconds", "3"], env=tool_env,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    # The surface is touched once the tool says it listens: a message before that has no listener.
    listening = []
    waiter = threading.Thread(target=lambda: listening.append(process.stderr.readline().decode()))
    waiter.start()
    waiter.join(timeout=20)
    e.check(listening and listening[0].startswith("tesk: listening to Kelvo Pro X"),
            "tesk monitor did not say it listens: %r" % listening)
    reader = threading.Thread(target=lambda: output.append(process.communicate(timeout=30)))
    reader.start()
    tell_surface(fifo, "press 87")
    tell_surface(fifo, "move 104 8192")
    reader.join(timeout=40)
    e.check(output and process.returncode == 0, "tesk monitor did not end by itself with status 0")
    lines = output[0][0].decode().splitlines()
    e.check(len(lines) == 2, "tesk monitor printed %r" % lines)
    fields = [line.split("\t") for line in lines]
    e.check(fields[0][1:] == ["in", "Kelvo Pro X", "90 5E 7F", "Note on, channel 1, A#(6) (94), velocity 127", "Play"],
            "the first line is %r" % lines[0])
    e.check(fields[1][1:4] == ["in", "Kelvo Pro X", "E0 00 40"] and fields[1][5] == "Fader 1",
            "the second line is %r" % lines[1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--tesk", required=True)
    args = parser.parse_args()
    shots = e.artefact_folder("live-surface")

    with e.virtual_display() as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        env["TESK_SIM_LOG"] = os.path.join(root, "sim.log")
        check_tool(args.tesk, env, root)

        fifo = os.path.join(root, "surface")
        os.mkfifo(fifo)
        env["TESK_SIM_INPUT"] = fifo
        process = e.start([args.app], env, "editor")
        window = e.wait_for_window(display, ANY_TITLE, timeout=30)
        e.settled_geometry(display, window)
        editor = Editor(display, window, shots)
        editor.shot("1-start")
        e.check(accent_pixels(display, window, PLAY) == 0, "Play looks selected before it was touched")

        # Play pressed on the surface: selected in the picture.
        tell_surface(fifo, "press 87")
        e.wait_until(lambda: accent_pixels(display, window, PLAY) > 40, 10, what="Play to be selected")
        editor.shot("2-play-touched")

        # The monitor lists the message, as Play's.
        # A click the loaded virtual display drops is made again; the button only brings an
        # open monitor to the front.
        monitor_title = "^MIDI Monitor"
        editor.click(MONITOR_BUTTON)
        if not e.find_windows(display, monitor_title):
            try:
                e.wait_for_window(display, monitor_title, timeout=5)
            except e.E2EFailure:
                editor.click(MONITOR_BUTTON)
        monitor = e.wait_for_window(display, monitor_title, timeout=10)

        # Its title says where the surface stands, as the editor's state has it.
        title = e.full_window_name(display, monitor)
        e.check(title == "MIDI Monitor \u2014 Kelvo Pro X \u00b7 not sent", "the monitor's title is %r" % title)
        e.settled_geometry(display, monitor)
        saved = os.path.join(root, "monitor.txt")
        save_monitor(editor, monitor, saved)
        lines = open(saved).read().splitlines()
        e.check(any(line.endswith("\tin\tKelvo Pro X\t90 5E 7F\tNote on, channel 1, A#(6) (94), velocity 127\tPlay")
                    for line in lines), "the monitor does not list Play's message: %r" % lines[-3:])
        editor.shot("3-monitor")

        e.key(display, window, "Escape")
        e.check(process.wait(timeout=20) == 0, "the editor did not end cleanly")


if __name__ == "__main__":
    e.run_test(main)
