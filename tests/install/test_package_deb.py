"""The Debian package, made by CPack from the build into a folder of its own: its fields, a
Depends that covers every library the programs load (and no development package), its tree
with Debian's owners and modes, stripped programs that run, and lintian without errors."""

import argparse
import glob
import gzip
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2elib as e  # noqa: E402
import installlib as inst  # noqa: E402


def depends_names(field):
    """The package names of a Depends field, alternatives included, without versions."""
    return {alternative.split()[0].split(":")[0]
            for clause in field.split(",") if clause.strip()
            for alternative in clause.split("|")}


def loaded_libraries(program):
    """(soname, path) of each library the program names as NEEDED, where the loader finds it."""
    needed = re.findall(r"^\s+NEEDED\s+(\S+)$", inst.run(["objdump", "-p", program]).stdout, re.M)
    found = dict(re.findall(r"^\s+(\S+) => (/\S+)", inst.run(["ldd", program]).stdout, re.M))
    missing = [soname for soname in needed if soname not in found]
    e.check(not missing, "%s: the loader does not find %s" % (program, missing))
    return [(soname, found[soname]) for soname in needed]


def package_of(path):
    """The installed package that holds a file, known to dpkg by /lib or /usr/lib (merged /usr)."""
    real = os.path.realpath(path)
    candidates = [path, real]
    for prefix, other in (("/usr/lib/", "/lib/"), ("/lib/", "/usr/lib/")):
        candidates += [p.replace(prefix, other, 1) for p in (path, real) if p.startswith(prefix)]
    for candidate in candidates:
        result = inst.run(["dpkg-query", "-S", candidate], expect=None)
        if result.returncode == 0:
            return result.stdout.split(":")[0].strip()
    raise e.E2EFailure("no installed package holds %s" % path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()

    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "lintian", "objdump", "readelf"):
        e.check(shutil.which(tool) is not None, "%s is missing (scripts/setup-debian.sh installs it)" % tool)
    arch = inst.run(["dpkg", "--print-architecture"]).stdout.strip()

    with e.private_folders() as (root, env):
        out = os.path.join(root, "package")
        # Under the strictest umask a builder may have: what dpkg installs must not depend on it.
        inst.run(["cpack", "--config", os.path.join(args.build, "CPackConfig.cmake"), "-B", out], env=env, timeout=600,
                 preexec_fn=lambda: os.umask(0o077))
        debs = glob.glob(os.path.join(out, "*.deb"))
        name = "%s_%s_%s.deb" % (inst.PACKAGE, args.version, arch)
        e.check([os.path.basename(d) for d in debs] == [name], "cpack made %r, expected %s" % (debs, name))
        deb = debs[0]

        # --- the control fields
        fields = {}
        for field in ("Package", "Version", "Architecture", "Maintainer", "Section", "Homepage", "Depends", "Description"):
            fields[field] = inst.run(["dpkg-deb", "-f", deb, field]).stdout.strip()
        e.check(fields["Package"] == inst.PACKAGE and fields["Version"] == args.version and fields["Architecture"] == arch,
                "the package is %s %s %s" % (fields["Package"], fields["Version"], fields["Architecture"]))
        e.check(re.fullmatch(r".+ <[^@>\s]+@[^>\s]+>", fields["Maintainer"]), "Maintainer %r has no address" % fields["Maintainer"])
        e.check(fields["Section"] == "sound", "Section is %r" % fields["Section"])
        e.check(fields["Homepage"].startswith("https://"), "Homepage is %r" % fields["Homepage"])
        summary, _, long_description = fields["Description"].partition("\n")
        e.check(summary and len(summary) < 80 and len(long_description.split()) > 20,
                "the description needs a short line and a paragraph: %r" % fields["Description"])

        depends = depends_names(fields["Depends"])
        print("Depends:", fields["Depends"])
        e.check(not [d for d in depends if d.endswith("-dev")], "Depends names development packages: %s" % fields["Depends"])
        e.check(re.search(r"\blibc6 \(>= [\d.]+\)", fields["Depends"]),
                "Depends has no versioned libc6, so it was not computed: %s" % fields["Depends"])
        # Named by hand or computed, each is a package this machine has, for the programs run here.
        unknown = [p for p in depends if inst.run(["dpkg-query", "-W", p], expect=None).returncode != 0]
        e.check(not unknown, "Depends names packages this machine does not have: %s" % unknown)

        # --- the tree, as dpkg would unpack it
        listing = inst.run(["dpkg-deb", "-c", deb]).stdout.splitlines()
        entries = {}
        for line in listing:
            mode, owner, _size, _date, _time, path = line.split(None, 5)
            entries[path.split(" -> ")[0].rstrip("/").lstrip(".")] = (mode, owner)
        expected = {"/usr/" + p for p in inst.PROGRAMS + tuple(inst.data_paths())}
        e.check(expected <= set(entries), "missing from the package: %s" % sorted(expected - set(entries)))
        strays = [p for p in entries if p and p != "/usr" and not p.startswith("/usr/")]
        e.check(not strays, "the package puts files outside /usr: %s" % strays)
        for path, (mode, owner) in entries.items():
            if not path:
                continue
            wanted = "drwxr-xr-x" if mode.startswith("d") else (
                "-rwxr-xr-x" if path in {"/usr/" + p for p in inst.PROGRAMS} else "-rw-r--r--")
            e.check(mode == wanted and owner == "root/root", "%s is %s %s, expected %s root/root" % (path, mode, owner, wanted))

        # --- what it unpacks to
        tree = os.path.join(root, "tree")
        inst.run(["dpkg-deb", "-x", deb, tree])
        for program in inst.PROGRAMS:
            path = os.path.join(tree, "usr", program)
            sections = inst.run(["readelf", "-S", "-W", path]).stdout
            e.check(".symtab" not in sections and ".debug_info" not in sections, "%s is not stripped" % program)
            # Every library the program loads comes from a package that Depends names.
            for soname, library in loaded_libraries(path):
                holder = package_of(library)
                e.check(holder in depends, "%s loads %s from %s, which Depends does not name: %s"
                        % (program, soname, holder, fields["Depends"]))
        shown = inst.run([os.path.join(tree, "usr/bin/tesk"), "--version"], env=env).stdout
        e.check(("V" + args.version) in shown, "the packaged tesk says %r" % shown)

        with gzip.open(os.path.join(tree, "usr/share/doc", inst.PACKAGE, "changelog.gz"), "rt", encoding="utf-8") as f:
            top = f.readline()
        e.check(top.startswith("%s (%s) " % (inst.PACKAGE, args.version)), "the changelog starts with %r" % top)

        # --- lintian: warnings are reported, errors fail
        result = inst.run(["lintian", "--tag-display-limit", "0", deb], expect=None, timeout=600, env=env)
        print("lintian:\n" + (result.stdout or "(nothing)"))
        errors = [line for line in result.stdout.splitlines() if line.startswith("E:")]
        e.check(not errors and result.returncode == 0, "lintian (status %d):\n%s%s"
                % (result.returncode, result.stdout, result.stderr))
    print("package: all checks passed")


if __name__ == "__main__":
    main()
