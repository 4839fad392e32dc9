"""`cmake --install` into a staging folder, checked as the desktop, the software centre, the MIME
database, man and bash would take it: each file passes its own validator, the files agree with
one another and with the programs, and the completion completes what the tool accepts."""

import argparse
import fnmatch
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib as e  # noqa: E402
import installlib as inst  # noqa: E402


def check_paths(usr):
    missing = [p for p in inst.PROGRAMS + tuple(inst.data_paths()) if not os.path.isfile(os.path.join(usr, p))]
    e.check(not missing, "not installed: %s" % missing)
    for program in inst.PROGRAMS:
        e.check(os.access(os.path.join(usr, program), os.X_OK), "%s is not executable" % program)


def check_desktop_entry(usr):
    path = os.path.join(usr, "share/applications/%s.desktop" % inst.APP_ID)
    result = inst.run(["desktop-file-validate", path])
    e.check(result.stdout.strip() == "" and result.stderr.strip() == "",
            "desktop-file-validate complains:\n%s%s" % (result.stdout, result.stderr))

    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    exec_words = entry["Exec"].split()
    e.check(os.path.isfile(os.path.join(usr, "bin", exec_words[0])), "Exec names %r, which is not installed" % exec_words[0])
    e.check(exec_words[1:] == ["%f"], "Exec should hand over one file: %r" % entry["Exec"])
    e.check(inst.MIME_TYPE in entry["MimeType"].split(";"), "the entry does not open %s" % inst.MIME_TYPE)
    e.check(os.path.isfile(os.path.join(usr, "share/icons/hicolor/scalable/apps", entry["Icon"] + ".svg")),
            "Icon %r is not an installed icon" % entry["Icon"])


def check_metainfo(usr, version):
    path = os.path.join(usr, "share/metainfo/%s.metainfo.xml" % inst.APP_ID)
    result = inst.run(["appstreamcli", "validate", "--no-net", path])
    problems = [line for line in result.stdout.splitlines() if re.match(r"[EW]: ", line)]
    e.check(not problems, "appstreamcli validate:\n%s" % result.stdout)

    root = ET.parse(path).getroot()
    e.check(root.findtext("id") == inst.APP_ID, "metainfo id is %r" % root.findtext("id"))
    launchable = root.findtext("launchable[@type='desktop-id']")
    e.check(os.path.isfile(os.path.join(usr, "share/applications", launchable)),
            "the launchable %r is not installed" % launchable)
    binaries = [b.text for b in root.findall("provides/binary")]
    e.check(sorted(binaries) == sorted(os.path.basename(p) for p in inst.PROGRAMS),
            "provides names the binaries %r" % binaries)
    e.check([m.text for m in root.findall("provides/mediatype")] == [inst.MIME_TYPE], "provides names another media type")
    releases = [r.get("version") for r in root.findall("releases/release")]
    e.check(releases[:1] == [version], "the newest release is %r, the project is %s" % (releases[:1], version))
    for image in root.findall("screenshots/screenshot/image"):
        e.check(image.text.startswith("https://"), "a screenshot is not an https address: %r" % image.text)


def check_mime(usr, tesk, env, work):
    package = os.path.join(usr, "share/mime/packages/%s.xml" % inst.APP_ID)
    inst.run(["xmllint", "--noout", package])
    mime = os.path.join(usr, "share/mime")
    inst.run(["update-mime-database", mime], env=dict(env, XDG_DATA_DIRS=os.path.join(usr, "share")))

    def table(name, separator):
        with open(os.path.join(mime, name), encoding="utf-8") as f:
            return [line.rstrip("\n").split(separator) for line in f if line.strip() and not line.startswith("#")]

    # A map as the tool writes it is known by its name and, under any name, by its root element.
    inst.run([tesk, "save", "--mode", "mackie", "map.tesk"], env=env, cwd=work)
    root = ET.parse(os.path.join(work, "map.tesk")).getroot()
    namespace, local = (root.tag[1:].split("}") if root.tag.startswith("{") else ("", root.tag))

    by_glob = {fields[1] for fields in table("globs2", ":") if fnmatch.fnmatch("map.tesk", fields[2])}
    e.check(by_glob == {inst.MIME_TYPE}, "globs2 gives map.tesk the types %r" % by_glob)
    by_root = [fields[2] for fields in table("XMLnamespaces", " ") if fields[:2] == [namespace, local]]
    e.check(by_root == [inst.MIME_TYPE], "XMLnamespaces gives the root <%s> the types %r" % (local, by_root))
    e.check([inst.MIME_TYPE, "application/xml"] in table("subclasses", " "), "the map type is not a kind of XML")
    icons = {fields[0]: fields[1] for fields in table("icons", ":")}
    e.check(icons.get(inst.MIME_TYPE) == inst.MIME_ICON, "the map type's icon is %r" % icons.get(inst.MIME_TYPE))


def check_icons(usr):
    for path in inst.icon_paths():
        match = re.search(r"/(\d+)x(\d+)/", path)
        if match:
            size = inst.png_size(os.path.join(usr, path))
            e.check(size == (int(match.group(1)), int(match.group(2))), "%s is %dx%d" % ((path,) + size))
        else:
            ET.parse(os.path.join(usr, path))  # the scalable ones are well-formed SVG


def render_man(path, env):
    """The page as text on an endless line, without hyphenation or overstrike; stderr must stay empty."""
    with open(path, "rb") as f:
        head = f.read(10)
    e.check(head[3] & 0x08 == 0 and head[4:8] == b"\0\0\0\0", "%s keeps a name or time in its gzip header" % path)
    page_env = dict(env, MANWIDTH="250", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    warned = subprocess.run(["man", "--warnings", "-l", path], env=page_env, capture_output=True, text=True, timeout=60)
    e.check(warned.returncode == 0 and warned.stderr == "", "man warns about %s:\n%s" % (path, warned.stderr))
    text = inst.run(["man", "--nh", "--nj", "-E", "ascii", "-l", path], env=page_env).stdout
    return re.sub(".\b", "", text)


def section(text, title):
    match = re.search(r"^%s\n(.*?)(?=^\S|\Z)" % re.escape(title), text, re.S | re.M)
    e.check(match is not None, "no %s section" % title)
    return match.group(1)


def check_man_pages(usr, source, tesk, env):
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        readme = f.read()

    page = render_man(os.path.join(usr, "share/man/man1/tesk.1.gz"), env)
    headings = re.findall(r"^ {7}(tesk .*?)\s*$", section(page, "COMMANDS"), re.M)
    # Each command under the usage its --help prints, word for word.
    for name, (usage, _options) in inst.tool_commands(tesk, env).items():
        found = [heading for heading in headings if re.match(r"tesk %s( |$)" % re.escape(name), heading)]
        e.check(found == [usage], "tesk.1 shows tesk %s as %r; its --help says %r" % (name, found, usage))

    # Every variable the README names (build settings given as -DNAME excepted) is in both pages.
    variables = set(re.findall(r"\bTESK_[A-Z_]+\b", readme))
    e.check({"TESK_MIDI", "TESK_SETTINGS_DIR"} <= variables, "the README names no variables")
    editor_page = render_man(os.path.join(usr, "share/man/man1/KelvoProX.1.gz"), env)
    for name, text in (("tesk.1", page), ("KelvoProX.1", editor_page)):
        missing = {v for v in variables if not re.search(r"^ {7}%s$" % v, section(text, "ENVIRONMENT"), re.M)}
        e.check(not missing, "%s does not explain %s" % (name, sorted(missing)))
    statuses = section(page, "EXIT STATUS")
    e.check(all(re.search(r"^ {7}%d\b" % s, statuses, re.M) for s in (0, 1, 2)), "tesk.1 lacks exit statuses")

    # The keys of the README's table.
    table = readme.split("| key | does |", 1)[1].split("\n\n", 1)[0]
    keys = [k.strip() for row in table.splitlines()[2:] for k in row.split("|")[1].split(",")]
    e.check(len(keys) > 3, "no keys found in the README")
    missing = [k for k in keys if k not in section(editor_page, "KEYS")]
    e.check(not missing, "KelvoProX.1 does not list the keys %s" % missing)


def check_completion(usr, tesk, env, work):
    completion = os.path.join(usr, "share/bash-completion/completions/tesk")
    device = "Bob's Kelvo Pro X (2)"
    shell_env = dict(env, TESK_MIDI="simulated", TESK_SIM_DEVICE=device,
                     PATH=os.path.join(usr, "bin") + os.pathsep + "/usr/bin:/bin")
    for name in ("a.tesk", "my map.tesk", "fw.bin", "c.png", "d.svg", "notes.txt"):
        open(os.path.join(work, name), "w").close()
    os.mkdir(os.path.join(work, "sub"))

    driver = ('source "$0" && complete -p tesk | grep -q -- "-F _tesk" || exit 3\n'
              'COMP_WORDS=(tesk "$@"); COMP_CWORD=$#; COMP_LINE="tesk $*"; COMP_POINT=${#COMP_LINE}\n'
              '_tesk; printf "%s\\0" "${COMPREPLY[@]}"')

    def complete(*words):
        result = inst.run(["bash", "--norc", "--noprofile", "-c", driver, completion] + list(words),
                          env=shell_env, cwd=work, timeout=60)
        return [r for r in result.stdout.split("\0") if r]

    def as_read(text):
        """What the shell makes of the text completion leaves on the line."""
        return inst.run(["bash", "--norc", "--noprofile", "-c", 'eval "set -- $0"; printf "%s" "$1"', text]).stdout

    cases = [
        (["firmware", ""], {"list"}),
        (["send", "--mode", ""], {"mackie", "logic", "pro-tools", "user-defined"}),
        (["wire", "--mode", "pro"], {"pro-tools"}),
        (["render", "--model", ""], {"x", "xs"}),
        (["recover", "--product", ""], {"94", "130"}),
        (["show", ""], {"a.tesk", "my map.tesk", "sub"}),
        (["diff", "a.tesk", "m"], {"my map.tesk"}),
        (["upgrade", "--file", ""], {"fw.bin", "sub"}),
        (["render", "--mode", "logic", "--out", ""], {"c.png", "d.svg", "sub"}),
        (["monitor", "--port", "Nope"], set()),
        (["send", "--mode", "logic", "-"], {"--port", "--model"}),
    ]
    for words, expected in cases:
        got = set(complete(*words))
        e.check(got == expected, "tesk %s<Tab> offers %r, expected %r" % (" ".join(words), sorted(got), sorted(expected)))

    # The tool's own commands and, for each, the options its usage names.
    commands = inst.tool_commands(tesk, env)
    first_words = {name.split()[0] for name in commands}
    got = set(complete(""))
    e.check(got == first_words | {"--help", "--version"}, "tesk <Tab> offers %r" % sorted(got))
    for name, (_usage, options) in commands.items():
        got = set(complete(*(name.split() + ["-"])))
        e.check(got == options | {"--help"}, "tesk %s -<Tab> offers %r, expected %r"
                % (name, sorted(got), sorted(options | {"--help"})))

    # Port names from `tesk ports`, quoted so that the shell reads back the name, in whatever
    # quoting the user began (readline closes an opened quote after a single match).
    for words in (["send", "--port"], ["monitor", "--port"], ["identify"], ["upgrade", "--port"]):
        for typed, opener in (("", ""), ("Bob", ""), ("Bob\\'s\\ K", ""), ('"Bob', '"'), ("'Bob's", "'")):
            got = complete(*(words + [typed]))
            e.check(len(got) == 1, "tesk %s %s<Tab> offers %r" % (" ".join(words), typed, got))
            line = opener + got[0] + opener
            e.check(as_read(line) == device, "tesk %s %s<Tab> leaves %r, which reads as %r"
                    % (" ".join(words), typed, line, as_read(line)))

    # The same at a real prompt, and file names with a space, which readline quotes itself.
    for typed, arguments in (("tesk send --port 'Bob", ["send", "--port", device]),
                             ("tesk show my", ["show", "my map.tesk"]),
                             ('tesk render --out "d', ["render", "--out", "d.svg"])):
        got = typed_at_prompt(completion, shell_env, work, typed)
        e.check(got == arguments, "at a prompt, %s<Tab> runs tesk with %r" % (typed, got))


def typed_at_prompt(completion, env, work, typed):
    """The arguments an interactive bash passes to tesk after `typed`, a Tab and Return: readline
    itself inserts the completion, quotes file names and closes an opened quote."""
    ready = "tesk-test-ready> "
    pid, fd = pty.fork()
    if pid == 0:
        try:
            os.chdir(work)
            os.execve("/bin/bash", ["bash", "--norc", "--noprofile", "-i"],
                      dict(env, PS1=ready, INPUTRC="/dev/null", TERM="dumb", HISTFILE="/dev/null"))
        finally:
            os._exit(127)
    output = b""

    def wait_for(text, timeout=20):
        nonlocal output
        deadline = time.monotonic() + timeout
        while text.encode() not in output:
            e.check(time.monotonic() < deadline, "bash at a prompt did not show %r:\n%r" % (text, output))
            if select.select([fd], [], [], 0.1)[0]:
                try:
                    output += os.read(fd, 4096)
                except OSError:
                    break
        found = output
        output = b""
        return found.decode(errors="replace")

    try:
        wait_for(ready)
        # A stand-in for tesk prints its arguments; the completion's own `command tesk` still runs the program.
        os.write(fd, ('source %s; tesk() { printf "<%%s>\\n" "$@"; }\n' % completion).encode())
        wait_for(ready)
        os.write(fd, typed.encode() + b"\t\n")
        lines = wait_for(ready).splitlines()
        return [line[1:-1] for line in lines if line.startswith("<") and line.endswith(">")]
    finally:
        os.write(fd, b"exit\n")
        os.close(fd)
        os.waitpid(pid, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()

    for tool in ("desktop-file-validate", "appstreamcli", "xmllint", "update-mime-database", "man", "bash"):
        e.check(shutil.which(tool) is not None, "%s is missing (scripts/setup-debian.sh installs it)" % tool)

    with e.private_folders() as (root, env):
        stage = os.path.join(root, "stage")
        usr = os.path.join(stage, "usr")
        inst.run(["cmake", "--install", args.build, "--prefix", usr])
        check_paths(usr)

        tesk = os.path.join(usr, "bin/tesk")
        shown = inst.run([tesk, "--version"], env=env).stdout
        e.check(("V" + args.version) in shown, "the installed tesk says %r" % shown)

        check_desktop_entry(usr)
        check_metainfo(usr, args.version)
        check_icons(usr)
        for name in ("mime", "completion"):
            os.mkdir(os.path.join(root, name))
        check_mime(usr, tesk, env, os.path.join(root, "mime"))
        check_man_pages(usr, args.source, tesk, env)
        check_completion(usr, tesk, env, os.path.join(root, "completion"))
    print("install tree: all checks passed")


if __name__ == "__main__":
    main()
