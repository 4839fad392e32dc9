"""The Windows editor under Wine, on a virtual display, against the Linux editor: each starts
with the same edited User Defined map named on its command line, Send Data is clicked, and the
simulated surface's log of what each sent (but for its times) must be the same bytes, a whole
transfer."""

import argparse
import os
import re
import subprocess

import e2elib as e
import editorlib
import winelib as w

TITLE = r"^KelvoPro X/XS Tesk V2\.30 — edited\.tesk$"
TRANSFER_MESSAGES = 262


def payloads(log):
    """The simulated surface's log without its times."""
    if not os.path.isfile(log):
        return []
    with open(log, "rb") as f:
        return [line.split(b"\t", 1)[1] for line in f.read().split(b"\n") if line]


def visible_window(display):
    found = e.xdotool(display, "search", "--onlyvisible", "--name", TITLE, check_status=False).split()
    return found[0] if found else None


def click(display, window, x, y):
    """A click as Wine takes it: the button pressed and released as separate events."""
    e.xdotool(display, "mousemove", "--window", window, x, y, check_status=False)
    e.xdotool(display, "mousedown", "1")
    e.xdotool(display, "mouseup", "1")


def send_from(display, command, env, cwd, log, what):
    """Starts an editor, clicks Send Data until its transfer is in the log, and ends it. Under
    Wine a window without a window manager takes its first click as the one that activates it:
    the click is made again while nothing has arrived."""
    # Ended here once it has sent; on a failure it is left running, so that the display's shot
    # shows it (the test's end ends it).
    program = e.start(command, env=env, name=what, cwd=cwd)
    if True:
        sent = []

        def transfer_arrived():
            sent[:] = payloads(log)
            return len(sent) >= TRANSFER_MESSAGES

        deadline_clicks = 10
        for _ in range(deadline_clicks):
            # Found again each time, and only once it is on the screen: a window may be made anew,
            # or shown late, as the program finishes starting.
            window = e.wait_until(lambda: visible_window(display), 90, what="the %s editor's window on the screen" % what)
            click(display, window, *editorlib.SEND_BUTTON)
            try:
                e.wait_until(transfer_arrived, 5, what="the %s editor's transfer" % what)
                break
            except e.E2EFailure:
                continue
        e.check(len(sent) >= TRANSFER_MESSAGES, "the %s editor sent %d messages after %d clicks"
                % (what, len(sent), deadline_clicks))
        e.screenshot(display, os.path.join(e.artefact_folder("windows"), "editor-%s-sent.png" % what))
        program.kill()
        return sent[:TRANSFER_MESSAGES]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk-linux", required=True)
    parser.add_argument("--app-linux", required=True)
    parser.add_argument("--app-windows", required=True)
    parser.add_argument("--wine", required=True)
    args = parser.parse_args()
    # The programs run in folders of their own.
    for name in ("tesk_linux", "app_linux", "app_windows", "wine"):
        setattr(args, name, os.path.abspath(getattr(args, name)))
    e.check(os.path.isfile(args.app_linux), "the Linux editor %s is missing (build it first: scripts/build.sh)" % args.app_linux)

    with e.private_folders() as (root, env), e.virtual_display() as display:
        # The User Defined map with knob 1 on channel 5, value 40.
        factory = os.path.join(root, "factory.tesk")
        subprocess.run([args.tesk_linux, "save", "--mode", "user-defined", factory], env=env, check=True,
                       capture_output=True, timeout=60)
        with open(factory, encoding="utf-8") as f:
            text = f.read()
        edited = re.sub(r'(<control id="95" [^>]*chan=")\d+(" value=")\d+', r'\g<1>5\g<2>40', text, count=1)
        e.check(edited != text, "the edit did not apply")

        logs = {}
        for what in ("linux", "windows"):
            folder = os.path.join(root, what)
            os.makedirs(os.path.join(folder, "settings"))
            map_file = os.path.join(folder, "edited.tesk")
            with open(map_file, "w", encoding="utf-8") as f:
                f.write(edited)
            # The log is named relative to the program's folder, as the tool's comparison names it.
            log = os.path.join(folder, "sim.log")
            run_env = dict(env, DISPLAY=display, TESK_MIDI="simulated", TESK_SIM_LOG="sim.log",
                           TESK_SETTINGS_DIR=os.path.join(folder, "settings"))
            if what == "linux":
                logs[what] = send_from(display, [args.app_linux, map_file], run_env, folder, log, what)
                continue

            # A Wine prefix of its own, whose desktop starts on this display: in the tests' shared
            # prefix Wine's desktop runs without one, and a window program there finds no screen
            # (which no Windows machine lacks).
            prefix = os.path.join(root, "wine")
            run_env = dict(w.windows_env(run_env, ["TESK_SETTINGS_DIR"]), TESK_WINEPREFIX=prefix, WINEPREFIX=prefix)
            wineserver = subprocess.run([args.wine, "--wineserver"], capture_output=True, text=True, check=True).stdout.strip()
            try:
                logs[what] = send_from(display, [args.wine, args.app_windows, w.windows_path(map_file)], run_env, folder, log, what)
            finally:
                subprocess.run([wineserver, "-k"], env=run_env, timeout=60)

        e.check(logs["linux"] == logs["windows"], "the Windows editor's transfer differs from the Linux editor's: %s"
                % next(("message %d: %r / %r" % (i, a, b) for i, (a, b) in enumerate(zip(logs["linux"], logs["windows"]))
                        if a != b), "?"))
        print("the Windows editor sent the same %d messages as the Linux editor" % TRANSFER_MESSAGES)


if __name__ == "__main__":
    e.run_test(main)
