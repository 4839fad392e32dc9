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


def edit_file(source, target, edits, reverse=False, repeat_id=None):
    """Writes a copy of a .tesk file with {id: {attribute: value}} applied; optionally with the
    controls in reverse order and a later, different control of an id already present."""
    tree = ET.parse(source)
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
        # Out of order and with a repeated id: the JSON is still in ascending id, first occurrence.
        edit_file(factory_path, root + "/shuffled.tesk", {7: {"chan": 9}, 104: {"value": 3}}, reverse=True,
                  repeat_id=12)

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
