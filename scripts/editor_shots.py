#!/usr/bin/env python3
"""Screenshots of the editor on a virtual display, with the simulated surface, for people to
look at: each mode of the X and the XS picture, light and dark, at 100 % and 200 %, and the
surface's states (there and not sent, map sent, unplugged, waiting in its loader, being upgraded).

    scripts/editor_shots.py --app build/bin/KelvoProX --out artefacts/editor-face --prefix after

--plain takes only what an editor without a dark look or zoom can show (light, 100 %), driving
the mode chooser with the pointer instead of Ctrl+1 to Ctrl+4. Shots are written as 8-bit PNGs.
"""

import argparse
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))

import e2elib as e  # noqa: E402

TITLE = r"^KelvoPro X/XS Tesk V2\.30"
MODES = ["mcp", "logic", "hui", "user-defined"]
WORDMARK = (302, 45)
OLD_MODE_BOX = (145, 616)


def small_png(display, window, path):
    raw = path + ".raw.png"
    e.screenshot(display, raw, window)
    subprocess.run(["/usr/bin/convert", raw, "-colors", "96", "PNG8:" + path], check=True, timeout=60)
    os.remove(raw)


class Run:
    def __init__(self, app, env, display, plain):
        self.display, self.plain = display, plain
        self.current = 0
        self.app = subprocess.Popen([app], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = e.wait_for_window(display, TITLE, timeout=30)
        e.settled_geometry(display, self.window)
        time.sleep(0.5)

    def keys(self, *keys):
        e.key(self.display, self.window, *keys)
        time.sleep(0.4)

    def mode(self, index):
        if self.plain:
            # The list opens on the current mode: move from there.
            e.click(self.display, self.window, *OLD_MODE_BOX)
            e.wait_for_window(self.display, "^menu$", timeout=10)
            steps = index - self.current
            keys = ["Down" if steps > 0 else "Up"] * abs(steps)
            e.xdotool(self.display, "key", "--delay", "40", *(keys + ["Return"]))
            self.current = index
            e.wait_until(lambda: not e.find_windows(self.display, "^menu$"), 10, what="the list to close")
        else:
            self.keys("ctrl+%d" % (index + 1))
        time.sleep(0.4)

    def click(self, x, y):
        e.click(self.display, self.window, x, y)
        time.sleep(0.4)

    def shot(self, path):
        # The pointer away from the window's controls, so no tip or hover shows.
        e.xdotool(self.display, "mousemove", "--window", self.window, 2, 2)
        time.sleep(0.3)
        small_png(self.display, self.window, path)

    def menu_item(self, letter):
        """Chooses an item of the right-click menu by its first letter."""
        # The window's own ground, beside the logos.
        e.xdotool(self.display, "mousemove", "--window", self.window, 150, 40)
        e.xdotool(self.display, "click", "3")
        e.wait_for_window(self.display, "^menu$", timeout=10)
        e.xdotool(self.display, "key", letter, "Return")
        e.wait_until(lambda: not e.find_windows(self.display, "^menu$"), 10, what="the menu to close")
        time.sleep(0.5)

    def close(self):
        if self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.app.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--app", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--plain", action="store_true")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    name = lambda *parts: os.path.join(args.out, "-".join((args.prefix,) + parts) + ".png")

    with e.virtual_display(2200, 1700) as display, e.private_folders() as (root, env):
        env["DISPLAY"] = display
        env["TESK_MIDI"] = "simulated"
        fifo = os.path.join(root, "surface")
        os.mkfifo(fifo)
        env["TESK_SIM_INPUT"] = fifo

        looks = [("light", None)] if args.plain else [("light", None), ("dark", "d")]
        zooms = [("100", 0)] if args.plain else [("100", 0), ("200", 4)]

        run = Run(args.app, env, display, args.plain)
        try:
            for look, letter in looks:
                if letter:
                    run.menu_item(letter)
                for zoom, steps in zooms:
                    for _ in range(steps):
                        run.keys("ctrl+plus")
                    for model in ("x", "xs"):
                        if model == "xs":
                            run.click(int(WORDMARK[0] * (2 if steps else 1)), int(WORDMARK[1] * (2 if steps else 1)))
                        for index, mode in enumerate(MODES):
                            run.mode(index)
                            # Knob 1 selected, so the choosers (the inspector) show something.
                            run.click(49 * (2 if steps else 1), 132 * (2 if steps else 1))
                            run.shot(name(model, mode, look, zoom))
                        if model == "xs":
                            run.click(int(WORDMARK[0] * (2 if steps else 1)), int(WORDMARK[1] * (2 if steps else 1)))
                    if steps:
                        run.keys("ctrl+0")
                run.mode(0)

            # The surface's states, in the light look at 100 %.
            if not args.plain:
                run.menu_item("d")
            run.shot(name("state", "present-not-sent"))
            run.keys("ctrl+Return") if not args.plain else run.click(496, 648)
            alert = e.wait_for_window(display, "^Send Mapping$", timeout=10)
            e.key(display, alert, "Return")
            e.wait_until(lambda: not e.find_windows(display, "^Send Mapping$"), 10, what="the alert to close")
            run.shot(name("state", "map-sent"))
            with open(fifo, "w") as f:
                f.write("unplug\n")
            time.sleep(2.5)
            run.shot(name("state", "unplugged"))
            with open(fifo, "w") as f:
                f.write("plug\n")
            time.sleep(2.5)
            run.click(112 if args.plain else 67, 648 if args.plain else 702)
            warning = e.wait_for_window(display, "^Firmware Upgrader about to start$", timeout=10)
            e.key(display, warning, "Return")
            e.wait_for_window(display, "^Firmware Upgrade", timeout=10)
            time.sleep(1)
            small_png(display, "root", name("state", "being-upgraded") + ".full.png")
            os.replace(name("state", "being-upgraded") + ".full.png", name("state", "being-upgraded"))
        finally:
            run.close()

        loader_env = dict(env, TESK_SIM_STATE="loader")
        loader_env.pop("TESK_SIM_INPUT")
        run = Run(args.app, loader_env, display, args.plain)
        try:
            time.sleep(2)
            run.shot(name("state", "in-loader"))
        finally:
            run.close()


if __name__ == "__main__":
    e.run_test(main)
