"""What an install of the editor and tesk puts in place, and the helpers the install and package
tests share: the paths under the prefix, a PNG's size, the tool's own account of its commands."""

import re
import struct
import subprocess

import e2elib as e

APP_ID = "com.norviksound.KelvoProX"
MIME_TYPE = "application/x-kelvopro-tesk"
MIME_ICON = "application-x-kelvopro-tesk"
PACKAGE = "kelvopro-tesk"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)

PROGRAMS = ("bin/KelvoProX", "bin/tesk")


def icon_paths():
    paths = []
    for name, context in ((APP_ID, "apps"), (MIME_ICON, "mimetypes")):
        paths.append("share/icons/hicolor/scalable/%s/%s.svg" % (context, name))
        paths += ["share/icons/hicolor/%dx%d/%s/%s.png" % (n, n, context, name) for n in ICON_SIZES]
    return paths


def data_paths():
    """Everything but the programs, relative to the prefix."""
    return [
        "share/applications/%s.desktop" % APP_ID,
        "share/metainfo/%s.metainfo.xml" % APP_ID,
        "share/mime/packages/%s.xml" % APP_ID,
        "share/man/man1/tesk.1.gz",
        "share/man/man1/KelvoProX.1.gz",
        "share/bash-completion/completions/tesk",
        "share/doc/%s/copyright" % PACKAGE,
        "share/doc/%s/changelog.gz" % PACKAGE,
    ] + icon_paths()


def png_size(path):
    """(width, height) from a PNG's IHDR chunk, which must come first."""
    with open(path, "rb") as f:
        head = f.read(24)
    e.check(head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s is not a PNG" % path)
    return struct.unpack(">II", head[16:24])


def run(command, expect=0, **kwargs):
    """Runs a command to its end and checks its exit status, unless expect is None."""
    kwargs.setdefault("timeout", 300)
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    e.check(expect is None or result.returncode == expect, "%s: status %d (expected %s)\n%s%s"
            % (" ".join(command), result.returncode, expect, result.stdout, result.stderr))
    return result


def tool_commands(tesk, env=None):
    """The commands `tesk --help` lists (e.g. "show", "firmware list"), each with its usage line
    as its own --help prints it ("tesk show FILE [--json]") and the options that line names."""
    listing = run([tesk, "--help"], env=env).stdout
    e.check("Commands:" in listing, "tesk --help lists no commands")
    commands = {}
    for line in listing.split("Commands:", 1)[1].splitlines():
        if not line.startswith("  ") or not line.strip():
            if commands:
                break
            continue
        name = re.split(r"\s{2,}", line.strip())[0]
        usage = run([tesk] + name.split() + ["--help"], env=env).stdout.splitlines()[0]
        e.check(usage.startswith("Usage: tesk " + name), "tesk %s --help: unexpected usage %r" % (name, usage))
        usage = usage[len("Usage: "):]
        commands[name] = (usage, set(re.findall(r"--[a-z][a-z-]*", usage)))
    e.check(len(commands) > 1, "tesk --help lists too few commands: %r" % commands)
    return commands
