#!/usr/bin/env python3
"""Checks that every source file of the program includes only what its layer may: the layers
below it, by folder-qualified names, and framework GUI modules only in the GUI layers; and that
nothing below the editor reaches a core through a process-wide accessor.

    python3 tests/layering/check_layers.py [--root DIR]

Prints one line per violation and exits 1 when there is any."""

import argparse
import os
import re
import sys

# The framework's modules that draw or open windows.
GUI_MODULES = {"juce_graphics", "juce_gui_basics", "juce_gui_extra", "juce_opengl", "juce_audio_utils", "juce_video"}

# Folder (from the project root), the include names it may use (by their first folders), and
# which of the framework's GUI modules it may use: all (True), none (False), or the named ones.
# The first matching folder decides.
LAYERS = [
    ("model/", ["model/"], False),
    ("platform/", ["platform/"], False),
    # The simulated product is a peer of the program: it knows the port interface, nothing else.
    ("simulator/", ["platform/", "simulator/"], False),
    ("modules/norvik_core/", ["platform/", "norvik_core/"], False),
    ("core/", ["model/", "platform/", "norvik_core/", "core/"], False),
    # The printable picture draws into images, headless: graphics, but no windows.
    ("picture/", ["model/", "platform/", "core/", "picture/"], {"juce_graphics"}),
    ("modules/norvik_firmware/ui/", ["platform/", "norvik_core/", "norvik_firmware/"], True),
    ("modules/norvik_firmware/", ["platform/", "norvik_core/", "norvik_firmware/"], False),
    # The programs choose their ports at start, the simulated ones among them.
    ("cli/", ["model/", "platform/", "simulator/", "norvik_core/", "norvik_firmware/", "core/", "picture/", "cli/"], False),
    ("editor/", ["model/", "platform/", "norvik_core/", "norvik_firmware/", "core/", "picture/", "editor/"], True),
    ("app/", ["model/", "platform/", "simulator/", "norvik_core/", "norvik_firmware/", "core/", "picture/", "editor/", "app/"], True),
]

# A core is made by a program and handed down; below the editor nothing may fetch one from a
# process-wide accessor.
MAY_USE_CORE_ACCESSOR = ("editor/", "app/")
CORE_ACCESSOR = re.compile(r'\bKelvoProX\s*::\s*getInstance\b')

# Made by the build, not found in the source tree.
GENERATED = {"core/ProjectInfo.h", "BinaryData.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def layer_of(path):
    for folder, allowed, gui in LAYERS:
        if path.startswith(folder):
            return folder, allowed, gui
    return None


def may_use_module(layer_gui, module):
    return module in layer_gui if isinstance(layer_gui, set) else layer_gui


def may_use_ui(layer_gui, name):
    """The wizard's windows (norvik_firmware/ui/) are for GUI layers only."""
    return layer_gui is True or not name.startswith("norvik_firmware/ui/")


def check(root):
    problems = []
    for folder, _, _ in LAYERS:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(directory, name), root)
                if layer_of(path)[0] != folder:
                    continue  # a deeper folder has a layer of its own
                problems += check_file(root, path)
    return problems


def check_file(root, path):
    folder, allowed, gui = layer_of(path)
    with open(os.path.join(root, path), encoding="utf-8") as f:
        text = f.read()

    problems = []
    if not path.startswith(MAY_USE_CORE_ACCESSOR) and CORE_ACCESSOR.search(text):
        problems.append(path + ": KelvoProX::getInstance: a process-wide accessor below the editor")

    for quote, name in INCLUDE.findall(text):
        where = "%s: #include %s%s%s" % (path, quote, name, ">" if quote == "<" else '"')

        if quote == "<":
            module = name.split("/", 1)[0]
            if module in GUI_MODULES and not may_use_module(gui, module):
                problems.append(where + ": a GUI module in a layer without GUI" if not gui
                                else where + ": a GUI module this layer may not use")
            continue

        if name in GENERATED:
            if not any(name.startswith(a) for a in allowed) and "/" in name:
                problems.append(where + ": not a layer this one may use")
            continue

        found = os.path.isfile(os.path.join(root, name)) or os.path.isfile(os.path.join(root, "modules", name))
        if "/" not in name or not found:
            problems.append(where + ": not a folder-qualified name of a file in the tree")
            continue

        if not any(name.startswith(a) for a in allowed) or not may_use_ui(gui, name):
            problems.append(where + ": not a layer this one may use")

    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    root = os.path.abspath(parser.parse_args().root)

    problems = check(root)
    for problem in problems:
        print(problem)
    print("%d layering problem%s" % (len(problems), "" if len(problems) == 1 else "s"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
