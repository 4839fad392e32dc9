"""The real programs given hostile input from outside: map files built to crash or hang a
reader, invalid UTF-8 in arguments and settings, and no display for the editor. Each ends in
a clear message or a safe result, in time, and small."""

import argparse
import os
import stat

import e2elib as e


def controls(ids, extra=""):
    return "".join('<control id="%d" kind="button" type="cc" chan="2" value="5"%s/>' % (i, extra) for i in ids)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tesk", required=True)
    parser.add_argument("--app", required=True)
    args = parser.parse_args()

    with e.private_folders() as (root, env):
        env["TESK_MIDI"] = "simulated"

        def write(name, data):
            with open(os.path.join(root, name), "wb") as f:
                f.write(data if isinstance(data, bytes) else data.encode())
            return name

        big_ids = [1073741824, 1500000000, 2147483647, 7, 1073741824, 113, 2147483647, 1500000000] * 3
        files = {
            "hidden-nesting.tesk": "<!--" + "</a>" * 30000 + "-->" + '<map mode="mackie">' + "<a>" * 30000
                                   + "</a>" * 30000 + "</map>",
            "entity.tesk": '<!DOCTYPE m [<!ENTITY a "&xa;">]><map mode="&a;"/>',
            "instruction.tesk": "<a><?x?>1</a>",
            "repeated-attribute.tesk": '<map mode="user-defined"><controls><control id="1" value="5" value="9"/></controls></map>',
            "big-ids.tesk": '<map mode="user-defined"><controls>' + controls(big_ids) + "</controls></map>",
            "lowest-channel.tesk": '<map mode="user-defined"><controls><control id="3" type="cc" chan="-2147483648" '
                                   'value="7"/></controls></map>',
            "repeated-ids.tesk": '<map mode="user-defined"><controls>' + controls([1, 2])
                                 + '<control id="1" kind="button" type="note" chan="9" value="10"/></controls></map>',
            "overlong.tesk": b'<map mode="user-defined" name="\xc0\x80' + b"A" * 100000 + b'"/>',
        }
        for name, data in files.items():
            write(name, data)

        # Nothing ever writes to this pipe: a reader that opened it would wait for ever.
        os.mkfifo(os.path.join(root, "pipe.tesk"))

        overlong = b"\xc0\x80" + b"A" * 100000
        no_display = {k: v for k, v in env.items() if k != "DISPLAY"}
        bad_setting = {k.encode(): v.encode() for k, v in env.items()}
        bad_setting[b"TESK_FIRMWARE_SERVER"] = b"https://\xc0\x80" + b"A" * 1000

        rows = [
            # what, command, environment, status, text in the output
            ("nesting hidden in a comment", [args.tesk, "show", "hidden-nesting.tesk"], env, 1, "nested more than 16 levels"),
            ("self-referencing entity", [args.tesk, "show", "entity.tesk"], env, 1, "document type declarations"),
            ("processing instruction", [args.tesk, "show", "instruction.tesk"], env, 1, "its root element is <a>, not <map>"),
            ("repeated attribute", [args.tesk, "show", "repeated-attribute.tesk"], env, 1, "duplicate attribute"),
            ("ids at the ends of int", [args.tesk, "wire", "big-ids.tesk"], env, 2, 'whose id "1073741824" is not one of 1 to 114'),
            ("lowest channel number", [args.tesk, "wire", "lowest-channel.tesk"], env, 2, "control 3 is a button, but has no kind"),
            ("repeated control ids", [args.tesk, "show", "repeated-ids.tesk"], env, 1, "it has control 1 twice"),
            ("a map that is a named pipe", [args.tesk, "show", "pipe.tesk"], env, 1, "pipe.tesk is not a map file: it is a named pipe"),
            ("a named pipe to compare", [args.tesk, "diff", "pipe.tesk", "--mode", "logic"], env, 2, "it is a named pipe"),
            ("a named pipe to send", [args.tesk, "send", "pipe.tesk", "--port", "Kelvo Pro X"], env, 2, "it is a named pipe"),
            ("overlong UTF-8 in a file", [args.tesk, "show", "overlong.tesk"], env, 1, "not valid UTF-8"),
            ("overlong UTF-8 argument", [args.tesk.encode(), b"identify", overlong], env, 2, "Argument 2 is not valid UTF-8"),
            ("overlong UTF-8 setting", [args.tesk, "firmware", "list", "94"], bad_setting, 2, "TESK_FIRMWARE_SERVER"),
            ("editor without DISPLAY", [args.app], no_display, 1, "DISPLAY environment variable is not set"),
            ("editor with a display that is not there", [args.app], dict(no_display, DISPLAY=":250"), 1,
             "the display \":250\" that the DISPLAY environment variable names cannot be opened"),
            ("editor with an overlong UTF-8 argument", [args.app.encode(), overlong], no_display, 1,
             "Argument 1 is not valid UTF-8"),
        ]

        for what, command, environment, status, text in rows:
            code, seconds, megabytes, out, err = e.run_measured(command, environment, root)
            print("%s: status %d in %.2f s, %.0f MB: %s" % (what, code, seconds, megabytes, err.strip()[:200]))
            e.check(code == status, "%s: status %d, expected %d\n%s%s" % (what, code, status, out[-2000:], err[-2000:]))
            e.check(text in out + err, "%s: %r not in %r" % (what, text, (out + err)[-2000:]))
            e.check(seconds < 10, "%s took %.1f s" % (what, seconds))
            e.check(megabytes < 100, "%s grew to %.0f MB" % (what, megabytes))

        # The pipe is still a pipe: nothing read it, nothing replaced it.
        e.check(stat.S_ISFIFO(os.stat(os.path.join(root, "pipe.tesk")).st_mode), "the named pipe is gone")


if __name__ == "__main__":
    e.run_test(main)
