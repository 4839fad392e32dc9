"""Helpers for the end-to-end tests: a private virtual display, windows found and driven with
xdotool, screenshots, and isolated settings/runtime folders. Every wait is bounded."""

import contextlib
import os
import shutil
import signal
import subprocess
import tempfile
import time
import zlib


class E2EFailure(AssertionError):
    pass


# What a failing test leaves behind: the programs it started (their output goes to files in the
# artefacts folder) and the virtual displays it runs on, each shot when the failure unwinds it.
_programs = []


class Program:
    """A program a test started, its output (stdout and stderr together) kept in a file."""

    def __init__(self, command, env, name, cwd=None):
        self.name = name
        self.log_path = os.path.join(artefact_folder("programs"), "%s-%d.log" % (name, len(_programs) + 1))
        self.log = open(self.log_path, "wb")
        self.process = subprocess.Popen(command, env=env, cwd=cwd, stdout=self.log, stderr=subprocess.STDOUT,
                                        stdin=subprocess.DEVNULL)
        _programs.append(self)

    def poll(self):
        return self.process.poll()

    def wait(self, timeout):
        return self.process.wait(timeout=timeout)

    def stall(self, seconds):
        """Stops the program for a while, as a loaded machine can."""
        os.kill(self.process.pid, signal.SIGSTOP)
        try:
            time.sleep(seconds)
        finally:
            os.kill(self.process.pid, signal.SIGCONT)

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)

    def output(self):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode(errors="replace")


def start(command, env, name, cwd=None):
    """Starts a program whose output is kept for the failure report (see run_test)."""
    return Program(command, env, name, cwd)


def _report_programs():
    """Ends every program still running and prints the end of each one's output."""
    import sys
    for program in _programs:
        running = program.poll() is None
        program.kill()
        print("---- %s (%s), output kept in %s:" % (program.name, "still running: ended" if running
                                                     else "exited %d" % program.poll(), program.log_path),
              file=sys.stderr)
        print(program.output()[-4000:], file=sys.stderr)


def check(condition, message):
    if not condition:
        raise E2EFailure(message)


def run_measured(command, env, cwd=None, timeout=30):
    """Runs a command to its end (killed after `timeout` s), its input empty; returns (status,
    seconds, peak memory in MB, stdout, stderr)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        start = time.monotonic()
        proc = subprocess.Popen(command, env=env, cwd=cwd, stdout=out, stderr=err, stdin=subprocess.DEVNULL)
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.monotonic() - start > timeout:
                proc.kill()
                pid, status, usage = os.wait4(proc.pid, 0)
                break
            time.sleep(0.02)
        proc.returncode = os.waitstatus_to_exitcode(status)
        seconds = time.monotonic() - start
        out.seek(0)
        err.seek(0)
        return (proc.returncode, seconds, usage.ru_maxrss / 1024.0,
                out.read().decode(errors="replace"), err.read().decode(errors="replace"))


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    """Polls predicate until it returns a true value; returns that value or raises."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise E2EFailure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


@contextlib.contextmanager
def virtual_display(width=1280, height=1024):
    """Starts Xvfb on a free display number and yields the DISPLAY string."""
    check(shutil.which("Xvfb") is not None, "Xvfb is not installed (scripts/setup-debian.sh installs it)")
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    try:
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            check(time.monotonic() < deadline and proc.poll() is None, "Xvfb did not start")
            chunk = os.read(read_fd, 16)
            if not chunk:
                break
            number += chunk
        check(number.strip().isdigit(), "Xvfb did not report its display")
        display = ":" + number.decode().strip()
        try:
            yield display
        except BaseException:
            # The display goes with this block: shoot it first, whatever the programs on it did.
            try:
                path = os.path.join(artefact_folder("failures"), "display%s-%d.png" % (display[1:], int(time.time())))
                screenshot(display, path)
                print("---- the display at the failure: %s" % path)
            except Exception as problem:
                print("---- no screenshot of the failure: %s" % problem)
            raise
    finally:
        os.close(read_fd)
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()


@contextlib.contextmanager
def private_folders():
    """Yields (root, env) with settings and runtime folders of their own, mode 0700."""
    root = tempfile.mkdtemp(prefix="tesk-e2e-")
    try:
        settings = os.path.join(root, "settings")
        runtime = os.path.join(root, "runtime")
        for folder in (settings, runtime):
            os.makedirs(folder, mode=0o700)
        env = dict(os.environ)
        env["TESK_SETTINGS_DIR"] = settings
        env["XDG_RUNTIME_DIR"] = runtime
        yield root, env
    finally:
        shutil.rmtree(root, ignore_errors=True)


def xdotool(display, *args, check_status=True):
    env = dict(os.environ, DISPLAY=display)
    result = subprocess.run(["xdotool"] + [str(a) for a in args], env=env, capture_output=True, text=True, timeout=20)
    if check_status and result.returncode != 0:
        raise E2EFailure("xdotool %s failed: %s" % (" ".join(map(str, args)), result.stderr.strip()))
    return result.stdout.strip()


def find_windows(display, title_regex):
    out = xdotool(display, "search", "--name", title_regex, check_status=False)
    return [w for w in out.split() if w]


def wait_for_window(display, title_regex, timeout=20):
    return wait_until(lambda: (find_windows(display, title_regex) or [None])[0], timeout,
                      what="a window named %r" % title_regex)


def window_geometry(display, window):
    """Returns (x, y, width, height) of a window."""
    out = xdotool(display, "getwindowgeometry", "--shell", window)
    values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
    return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])


def settled_geometry(display, window, timeout=10):
    """The geometry of a window once its content has sized it: a window is mapped at the
    framework's placeholder size of 128 x 128 and resized a moment later."""
    def settled():
        first = window_geometry(display, window)
        time.sleep(0.15)
        second = window_geometry(display, window)
        return second if first == second and second[2:4] != (128, 128) else None
    return wait_until(settled, timeout, what="the window's final size")


def window_name(display, window):
    return xdotool(display, "getwindowname", window, check_status=False)


def full_window_name(display, window):
    """The window's title as the program set it, read as UTF-8 whatever this process's locale."""
    env = dict(os.environ, DISPLAY=display, LC_ALL="C.UTF-8")
    out = subprocess.run(["xprop", "-id", str(window), "WM_NAME"], env=env, capture_output=True,
                         timeout=20).stdout.decode("utf-8", errors="replace")
    start, end = out.find('"'), out.rfind('"')
    return out[start + 1:end].replace('\\"', '"') if 0 <= start < end else ""


def click(display, window, x, y, button=1):
    xdotool(display, "mousemove", "--window", window, x, y)
    xdotool(display, "click", str(button))


def click_until(display, window, x, y, effect, timeout=30, retry_after=3.0, what="the click to take effect", button=1):
    """Clicks, and clicks again every `retry_after` seconds while `effect` has not shown: a button a
    program of its own keeps disabled for a while, or a click a loaded display dropped. Returns
    the effect's value; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        click(display, window, x, y, button)
        try:
            return wait_until(effect, max(0.1, min(retry_after, deadline - time.monotonic())), what=what)
        except E2EFailure:
            if time.monotonic() >= deadline:
                raise


def choose_from_menu(display, window, spot, item):
    """Opens a window's menu with a right click at `spot` and clicks the item at `item` in it.
    The right click is made again while no menu shows (a loaded display now and then drops the
    first click); the item again while the menu stays open (a menu ignores clicks in its first
    moments, as stray ones from opening it)."""
    menu = click_until(display, window, *spot, lambda: find_windows(display, "^menu$"),
                       timeout=16, retry_after=4.0, what="the window's menu", button=3)[0]
    click_until(display, menu, *item, lambda: not find_windows(display, "^menu$"),
                timeout=10, retry_after=0.5, what="the menu to take the click")


def key(display, window, *keys):
    """Types keys into a window as a user would (focus, then real key events). The window may
    close in response, so the tool's status is not a verdict; check the effect instead."""
    xdotool(display, "windowfocus", "--sync", window, check_status=False)
    xdotool(display, "key", "--clearmodifiers", *keys, check_status=False)


def screenshot(display, path, window="root"):
    env = dict(os.environ, DISPLAY=display)
    subprocess.run(["import", "-window", str(window), path], env=env, check=True, timeout=30,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return path


def tool_runner(tesk, env, cwd):
    """A function that runs `tesk ARGS...` in cwd and checks its exit status (0 unless `expect`)."""
    def run(*args, expect=0):
        result = subprocess.run([tesk] + list(args), env=env, capture_output=True, text=True, timeout=60, cwd=cwd)
        check(result.returncode == expect, "tesk %s: status %d (expected %d)\n%s%s"
              % (" ".join(args), result.returncode, expect, result.stdout, result.stderr))
        return result
    return run


def window_pixels(display, window):
    """A window's pixels as (width, height, rgb bytes), through a screenshot read as PPM."""
    env = dict(os.environ, DISPLAY=display)
    ppm = subprocess.run(["import", "-window", str(window), "-depth", "8", "ppm:-"], env=env, check=True,
                         timeout=30, capture_output=True).stdout
    fields = ppm.split(maxsplit=4)
    check(fields[0] == b"P6" and fields[3] == b"255", "the screenshot is not an 8-bit PPM")
    return int(fields[1]), int(fields[2]), fields[4]


def bounds_of_hue(display, window, low, high):
    """The bounds (x, y, right, bottom) of a window's strongly coloured pixels whose hue, in
    degrees, lies between low and high; None when there are none."""
    import colorsys
    width, height, rgb = window_pixels(display, window)
    found = None
    for y in range(height):
        for x in range(width):
            r, g, b = rgb[3 * (y * width + x): 3 * (y * width + x) + 3]
            hue, _, saturation = colorsys.rgb_to_hls(r / 255, g / 255, b / 255)
            if saturation > 0.5 and max(r, g, b) > 80 and low <= hue * 360 <= high:
                found = (x, y, x + 1, y + 1) if found is None else \
                    (min(found[0], x), min(found[1], y), max(found[2], x + 1), max(found[3], y + 1))
    return found


def check_alert_symbol(display, window, low, high):
    """An alert's symbol, found by its hue, is drawn whole, clear of the window's edges."""
    _, _, width, height = window_geometry(display, window)
    symbol = bounds_of_hue(display, window, low, high)
    check(symbol is not None, "the alert shows no symbol")
    x, y, right, bottom = symbol
    check(right - x >= 40 and bottom - y >= 40 and x > 2 and y > 2 and right < width - 2 and bottom < height - 2,
          "the alert's symbol is cut by its window: %r in %dx%d" % (symbol, width, height))


def artefact_folder(name):
    """A folder for screenshots and logs kept after the run: $TESK_ARTEFACTS or ./artefacts."""
    folder = os.path.join(os.environ.get("TESK_ARTEFACTS", os.path.join(os.getcwd(), "artefacts")), name)
    os.makedirs(folder, exist_ok=True)
    return folder


def read_properties_file(path):
    """Reads the framework's compressed binary properties file into a dict."""
    with open(path, "rb") as f:
        data = f.read()
    check(len(data) > 4, "%s is empty" % path)
    magic = data[:4]
    if magic == b"CPRP":
        body = zlib.decompress(data[4:])
    elif magic == b"PROP":
        body = data[4:]
    else:
        raise E2EFailure("%s is not a properties file (magic %r)" % (path, magic))
    count = int.from_bytes(body[:4], "little")
    position = 4
    values = {}

    def read_string():
        nonlocal position
        end = body.index(b"\0", position)
        text = body[position:end].decode("utf-8")
        position = end + 1
        return text

    for _ in range(count):
        k = read_string()
        values[k] = read_string()
    return values


def write_properties_file(path, values):
    """Writes {key: value} as the framework's compressed binary properties file."""
    body = len(values).to_bytes(4, "little")
    for key, value in values.items():
        body += key.encode("utf-8") + b"\0" + value.encode("utf-8") + b"\0"
    with open(path, "wb") as f:
        f.write(b"CPRP" + zlib.compress(body))


def parse_sim_log(path):
    """Reads a simulated device's log: a list of (seconds, direction, port, bytes)."""
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            seconds, direction, port, hex_bytes = line.split("\t")
            entries.append((float(seconds), direction, port, bytes(int(b, 16) for b in hex_bytes.split())))
    return entries


def run_test(main):
    """Runs a test's main(); on any error prints it with the output of every program the test
    started (their screens were shot as their displays closed) and exits non-zero. Programs
    still running at the end are ended either way."""
    import sys
    import traceback
    try:
        main()
    except BaseException:
        traceback.print_exc()
        _report_programs()
        sys.exit(1)
    finally:
        for program in _programs:
            program.kill()
    print("PASS")
