"""The tesk tool's machine-readable map answers: tesk show --json against the .tesk file it reads,
and tesk diff between factory maps and files edited by hand."""

import argparse
import json
import xml.etree.ElementTree as ET

import e2elib as e

# The columns of show's table: id, kind, type, chan, value, then the name to the end of the line.
COLUMN_WIDTHS = (5, 14, 7, 6, 7)


def table_row(line):
    fields = []
    for width in COLUMN_WIDTHS:
        fields.append(line[:width].strip())
        line = line[width:]
    return fields + [line]


def file_controls(path):
    """The mode slug and the controls of a .tesk file, the first control of each id, by id."""
    root = ET.parse(path).getroot()
    controls = {}
    for control in root.find("controls"):
        controls.setdefault(int(control.get("id")), control.attrib)
    return root.get("mode"), controls


def edit_file(source, target, edits, reverse=False, repeat_id=None, mode=None):
    """Writes a copy of a .tesk file with {id: {attribute: value}} applied; optionally with the
    controls in reverse order, a later, different control of an id already present, or another
    mode."""
    tree = ET.parse(source)
    if mode is not None:
        tree.getroot().set("mode", mode)
    controls = tree.getroot().find("controls")
    children = list(controls)
    for child in children:
        for attribute, value in edits.get(int(child.get("id")), {}).items():
            child.set(attribute, str(value))
    if reverse:
        for child in children:
            controls.remove(child)
        for child in reversed(children):
            controls.append(child)
    if repeat_id is not None:
        original = next(c for c in children if int(c.get("id")) == repeat_id)
        copy = ET.SubElement(controls, "control", dict(original.attrib))
        copy.set("value", str((int(original.get("value")) + 50) % 128))
    tree.write(target, xml_declaration=True, encoding="UTF-8")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    tesk = parser.parse_args().tesk

    with e.private_folders() as (root, env):
        run = e.tool_runner(tesk, env, root)

        run("save", "--mode", "user-defined", "factory.tesk")
        run("save", "--mode", "logic", "logic.tesk")
        factory_path = root + "/factory.tesk"

        # Two controls of different kinds get new values.
        edits = {5: {"value": 40}, 100: {"value": 77}}
        edit_file(factory_path, root + "/edited.tesk", edits)
        # Out of order: the JSON is still in ascending id.
        edit_file(factory_path, root + "/shuffled.tesk", {7: {"chan": 9}, 104: {"value": 3}}, reverse=True)

        # --- show --json against the file it read, and against show's own table.
        for name in ("factory.tesk", "logic.tesk", "edited.tesk", "shuffled.tesk"):
            shown = json.loads(run("show", name, "--json").stdout)
            slug, controls = file_controls(root + "/" + name)

            e.check(shown["format"] == 1, "%s: format %r" % (name, shown["format"]))
            e.check(shown["mode"]["slug"] == slug, "%s: mode %r, the file has %r" % (name, shown["mode"], slug))
            ids = [c["id"] for c in shown["controls"]]
            e.check(ids == sorted(controls), "%s: ids %r, not the file's in ascending order" % (name, ids))

            for control in shown["controls"]:
                held = controls[control["id"]]
                got = (control["kind"], control["type"], control["channel"], control["value"])
                want = (held["kind"], held["type"], int(held["chan"]), int(held["value"]))
                e.check(got == want, "%s: control %d is %r in JSON, %r in the file" % (name, control["id"], got, want))

            table = run("show", name).stdout.splitlines()
            e.check(table[0] == "mode: %s (%s)" % (shown["mode"]["slug"], shown["mode"]["name"]),
                    "%s: show says %r, JSON %r" % (name, table[0], shown["mode"]))
            names = {int(row[0]): row[5] for row in map(table_row, table[2:])}
            e.check({c["id"]: c["name"] for c in shown["controls"]} == names,
                    "%s: the JSON names differ from the table's" % name)

        # --- show --json stays within the ranges its help states: a map that would not is no map.
        slugs = {"mackie", "logic", "pro-tools", "user-defined"}
        kinds = {"button", "knob", "jog-wheel", "fader", "master-fader"}
        types = {"note", "cc", "pitch", ""}
        out_of_range = [
            # file, edits, other arguments of edit_file, status, text on stderr
            ("chan17.tesk", {7: {"chan": 17}}, {}, 1, 'control 7 has the channel "17", not one of 1 to 16'),
            ("chan0.tesk", {7: {"chan": 0}}, {}, 1, 'control 7 has the channel "0"'),
            ("id500.tesk", {7: {"id": 500}}, {}, 1, 'a control whose id "500" is not one of 1 to 114'),
            ("id-wraps.tesk", {7: {"id": 4294967303}}, {}, 1, 'a control whose id "4294967303"'),
            ("repeated.tesk", {}, {"repeat_id": 12}, 1, "it has control 12 twice"),
            ("reaper.tesk", {}, {"mode": "reaper"}, 1, 'its mode "reaper" is not one of'),
            ("kind.tesk", {7: {"kind": "slider"}}, {}, 1, 'control 7 is a button, not a "slider"'),
            ("type.tesk", {7: {"type": "sysex"}}, {}, 1, "control 7 has no message type"),
            ("blanks.tesk", {}, {"mode": " logic "}, 0, ""),
        ]
        for name, edits_here, options, status, text in out_of_range:
            edit_file(factory_path, root + "/" + name, edits_here, **options)
            result = run("show", name, "--json", expect=status)
            if status != 0:
                e.check(result.stdout == "" and text in result.stderr and len(result.stderr.strip().splitlines()) == 1,
                        "%s: show --json answered %r %r" % (name, result.stdout, result.stderr))
                run("diff", "--mode", "logic", name, expect=2)
                continue
            shown = json.loads(result.stdout)
            e.check(shown["mode"]["slug"] in slugs, "%s: mode slug %r" % (name, shown["mode"]["slug"]))
            e.check([c["id"] for c in shown["controls"]] == list(range(1, 115)), "%s: ids are not 1 to 114" % name)
            for control in shown["controls"]:
                e.check(1 <= control["channel"] <= 16 and 0 <= control["value"] <= 255 and control["kind"] in kinds
                        and control["type"] in types, "%s: control out of range: %r" % (name, control))

        # --- diff: which ids are listed, with which sign and value, and the status.
        factory = file_controls(factory_path)[1]
        edited = {id: dict(held, **{k: str(v) for k, v in edits.get(id, {}).items()}) for id, held in factory.items()}

        rows = [
            # arguments, status, {id: (value in the "-" row, value in the "+" row)}, first line
            (["--mode", "user-defined", "edited.tesk"], 1,
             {id: (factory[id]["value"], edited[id]["value"]) for id in edits}, None),
            # The file is loaded first, in place of the mode's map: --mode still means the factory map.
            (["edited.tesk", "--mode", "user-defined"], 1,
             {id: (edited[id]["value"], factory[id]["value"]) for id in edits}, None),
            (["--mode", "user-defined", "factory.tesk"], 0, {}, None),
            (["--mode=user-defined", "--mode", "user-defined"], 0, {}, None),
            (["edited.tesk", "edited.tesk"], 0, {}, None),
            (["--mode", "logic", "logic.tesk"], 0, {}, None),
            # Same controls, another mode: still a difference, said first.
            (["--mode", "mackie", "logic.tesk"], 1, {}, "modes differ: mackie (MCP) and logic (Logic)"),
        ]
        for args, status, expected, first in rows:
            lines = run("diff", *args, expect=status).stdout.splitlines()
            if first is not None:
                e.check(lines[:1] == [first], "diff %s: first line %r" % (args, lines[:1]))
                lines = lines[1:]
            if not expected:
                e.check(lines == [], "diff %s printed %r" % (args, lines))
                continue
            e.check(table_row(lines[0][2:])[:2] == ["id", "kind"], "diff %s: header %r" % (args, lines[0]))
            listed = [(line[:2], table_row(line[2:])) for line in lines[1:]]
            want = []
            for id, (before, after) in sorted(expected.items()):
                want += [("- ", str(id), before), ("+ ", str(id), after)]
            got = [(sign, row[0], row[4]) for sign, row in listed]
            e.check(got == want, "diff %s listed %r, expected %r" % (args, got, want))

        # --- mistakes: status 2 and one line on stderr.
        mistakes = [
            ["factory.tesk"],
            ["factory.tesk", "edited.tesk", "logic.tesk"],
            ["--mode", "user-defined", "--mode"],
            ["--mode", "hui", "factory.tesk"],
            ["factory.tesk", "missing.tesk"],
            ["factory.tesk", "--json", "edited.tesk"],
        ]
        for args in mistakes:
            result = run("diff", *args, expect=2)
            e.check(result.stdout == "" and len(result.stderr.strip().splitlines()) == 1,
                    "diff %s answered %r %r" % (args, result.stdout, result.stderr))

        for command in (["show"], ["diff"]):
            help_text = run(*(command + ["--help"])).stdout
            e.check("Usage:" in help_text, "no usage for %r" % command)
        e.check("--json" in run("show", "--help").stdout, "show --help does not mention --json")


if __name__ == "__main__":
    e.run_test(main)
