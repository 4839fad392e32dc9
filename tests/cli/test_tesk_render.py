"""tesk render: the printable picture of a map, as PNG and as SVG, with no display at hand. The
pictures of every mode's factory map and of an edited file are checked for their size, for ink
where the controls are, and for the assignment texts at their controls."""

import argparse
import os
import subprocess
import xml.etree.ElementTree as ET

import e2elib as e
from test_tesk_json import edit_file

SVG = "{http://www.w3.org/2000/svg}"

# Page sizes in points: the editor panel's width for the model, a title band and a line of notes.
PAGE = {"x": (1010, 696), "xs": (760, 696)}

# A point on the page (in points) and what must be there: ink (a control's outline or text),
# the panel's grey, or the white page. Play (control 87) sits at (868, 470) in the X's picture.
PLACES = [
    ((868, 470), "ink"),       # Play's outline, top-left corner
    ((893, 482), "ink"),       # Play's text, centre
    ((520, 100), "grey"),      # the panel, above the strips
    ((500, 8), "white"),       # the page above the panel
]


def pixels(path):
    """(width, height, rgb bytes) of a PNG, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True, text=True).stdout
    width, height = map(int, size.split())
    rgb = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    e.check(len(rgb) == width * height * 3, "%s: %d bytes of pixels for %dx%d" % (path, len(rgb), width, height))
    return width, height, rgb


def darkest_near(image, x, y, scale):
    """The darkest channel value in the picture's point (x, y) and its neighbours."""
    width, _, rgb = image
    values = []
    for py in range((y - 1) * scale, (y + 2) * scale):
        for px in range((x - 1) * scale, (x + 2) * scale):
            values += rgb[3 * (py * width + px): 3 * (py * width + px) + 3]
    return min(values)


def svg_texts(path):
    """{text: [(x, y), ...]} of an SVG's text elements."""
    texts = {}
    for node in ET.parse(path).getroot().iter(SVG + "text"):
        texts.setdefault(node.text, []).append((float(node.get("x")), float(node.get("y"))))
    return texts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    tesk = parser.parse_args().tesk

    with e.private_folders() as (root, env):
        env.pop("DISPLAY", None)        # rendering must not need one
        run = e.tool_runner(tesk, env, root)

        # --- every mode's factory map, both models, PNG at the default and another scale.
        for slug in ("mackie", "logic", "pro-tools", "user-defined"):
            for model, scale in (("x", None), ("xs", 1)):
                png = "%s-%s.png" % (slug, model)
                args = ["render", "--mode", slug, "--model", model, "--out", png] + (["--scale", str(scale)] if scale else [])
                run(*args)
                scale = scale or 2
                image = pixels(os.path.join(root, png))
                want = (PAGE[model][0] * scale, PAGE[model][1] * scale)
                e.check(image[:2] == want, "%s: %dx%d, expected %dx%d" % (png, image[0], image[1], *want))
                e.check(len(set(image[2][i:i + 3] for i in range(0, len(image[2]), 3 * 97))) > 8,
                        "%s: hardly any colours: a blank picture" % png)
                for (x, y), what in PLACES:
                    if model == "xs" and x >= PAGE["xs"][0]:
                        continue
                    darkest = darkest_near(image, x, y, scale)
                    ok = {"ink": darkest < 90, "grey": 200 <= darkest <= 245, "white": darkest > 250}[what]
                    e.check(ok, "%s: at (%d, %d) expected %s, the darkest value is %d" % (png, x, y, what, darkest))

        # --- SVG: well-formed for xmllint, sized at the scale, and the assignment texts present.
        samples = {
            "mackie": ["A#(6)", "CC16", "PB.1", "Play", "Record"],
            "logic": ["REC.1", "Mon1", "Cycle", "MUTE.8"],
            "pro-tools": ["?Read", "Mon8", "Transpt"],
            "user-defined": ["C(-1)", "CC23", "PB.9"],
        }
        for slug, texts in samples.items():
            svg = slug + ".svg"
            run("render", "--mode", slug, "--out", svg, "--scale", "3")
            lint = subprocess.run(["xmllint", "--noout", os.path.join(root, svg)], capture_output=True, text=True)
            e.check(lint.returncode == 0, "xmllint rejects %s: %s" % (svg, lint.stderr))
            top = ET.parse(os.path.join(root, svg)).getroot()
            e.check((top.get("width"), top.get("height"), top.get("viewBox")) == ("3030", "2088", "0 0 1010 696"),
                    "%s: size %r" % (svg, top.attrib))
            found = svg_texts(os.path.join(root, svg))
            missing = [t for t in texts if t not in found]
            e.check(not missing, "%s lacks %r" % (svg, missing))
            e.check("%s factory map" % {"mackie": "MCP", "logic": "Logic", "pro-tools": "HUI",
                                        "user-defined": "User Defined (MCP)"}[slug] in found,
                    "%s: no map name in %r" % (svg, sorted(found)[:8]))

        # --- a file with edits: its name heads the picture, the edited controls show their new
        # assignment at their own place, and carry the changed mark.
        run("save", "--mode", "user-defined", "factory.tesk")
        edit_file(os.path.join(root, "factory.tesk"), os.path.join(root, "my <studio> & co.tesk"),
                  {95: {"type": "cc", "value": 99}, 87: {"value": 1}})
        run("render", "my <studio> & co.tesk", "--out", "studio.svg")
        run("render", "my <studio> & co.tesk", "--model", "xs", "--out", "studio-xs.svg")
        # A file name may hold what XML cannot carry at all, such as a control character.
        os.link(os.path.join(root, "factory.tesk"), os.path.join(root, "bell\x07.tesk"))
        run("render", "bell\x07.tesk", "--out", "bell.svg")
        for svg in ("studio.svg", "bell.svg"):
            lint = subprocess.run(["xmllint", "--noout", os.path.join(root, svg)], capture_output=True, text=True)
            e.check(lint.returncode == 0, "xmllint rejects the picture of a file named oddly (%s): %s" % (svg, lint.stderr))

        found = svg_texts(os.path.join(root, "studio.svg"))
        e.check("my <studio> & co" in found, "the file's name is not the picture's title: %r" % sorted(found)[:5])
        e.check("CC99" in found, "knob 1's new assignment CC99 is missing")
        knob_x = [x for x, _ in found["CC99"]]
        e.check(knob_x == [49.5], "CC99 is drawn at x %r, not over knob 1 (49.5)" % knob_x)
        e.check("CC16" not in found, "knob 1's factory assignment is still drawn")
        play_x = [x for x, _ in found.get("C#(-1)", [])]
        e.check(893.5 in play_x, "Play's new assignment C#(-1) is not at Play (x 893.5): %r" % play_x)

        # Two changed marks over the edited controls, one in the notes' legend.
        marks = [node for node in ET.parse(os.path.join(root, "studio.svg")).getroot().iter(SVG + "ellipse")
                 if node.get("fill") == "#ffb000"]
        e.check(len(marks) == 3, "%d changed marks, expected 2 and the legend's" % len(marks))

        # The XS has no function area: Play and its caption are not in its picture.
        xs = svg_texts(os.path.join(root, "studio-xs.svg"))
        # (Nothing is written right of the strips but the credit line at the page's edge.)
        function_area = [t for t, places in xs.items() if any(560 < x < 730 for x, _ in places)]
        e.check("CC99" in xs and "Play" not in xs and not function_area,
                "the XS picture: %r; in the function area: %r" % (sorted(xs)[:12], function_area))

        # --- mistakes: usage (2) or failure (1), one line on stderr, and no file left behind.
        mistakes = [
            (["render", "--mode", "mackie"], 2),
            (["render", "--mode", "mackie", "--out", "a.jpg"], 2),
            (["render", "--mode", "mackie", "--out", "a.png", "--scale", "5"], 2),
            (["render", "--mode", "mackie", "--out", "a.png", "--scale", "0"], 2),
            (["render", "--mode", "mackie", "--out", "a.png", "--scale", "2x"], 2),
            (["render", "--mode", "mackie", "--out", "a.png", "--model", "xl"], 2),
            (["render", "--mode", "hui", "--out", "a.png"], 2),
            (["render", "factory.tesk", "--mode", "mackie", "--out", "a.png"], 2),
            (["render", "missing.tesk", "--out", "a.png"], 1),
            (["render", "--mode", "mackie", "--out", "no-such-folder/a.png"], 1),
        ]
        for args, status in mistakes:
            result = run(*args, expect=status)
            e.check(len(result.stderr.strip().splitlines()) == 1 and result.stdout == "",
                    "%s answered %r %r" % (" ".join(args), result.stdout, result.stderr))
            e.check(not os.path.exists(os.path.join(root, "a.png")), "%s left a.png behind" % " ".join(args))


if __name__ == "__main__":
    e.run_test(main)
