"""The installer in a Wine prefix of its own, as a user's silent install would run it: both
programs in Program Files, the Start-menu entry, the .tesk file type opening in the editor and
the entry in the list of installed programs; the installed tesk.exe runs and tells its version;
the uninstaller then leaves the prefix as it was before, files and registry."""

import argparse
import os
import re
import subprocess
import tempfile

import e2elib as e

INSTALL_DIR = "Program Files/Norvik Sound/KelvoPro X-XS Tesk"
START_MENU_LINK = "ProgramData/Microsoft/Windows/Start Menu/Programs/KelvoPro X-XS Tesk.lnk"
REGISTRY_KEYS = [r"Software\\Classes\\.tesk", r"Software\\Classes\\NorvikSound.KelvoProX.Map",
                 r"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelvoProX-Tesk"]
# What Wine itself changes as programs come and go.
VOLATILE = re.compile(r"^(windows/temp|users/[^/]+/(AppData/Local/Temp|Temp))(/|$)", re.IGNORECASE)


def files_of(prefix):
    drive = os.path.join(prefix, "drive_c")
    found = set()
    for folder, folders, names in os.walk(drive):
        relative = os.path.relpath(folder, drive).replace(os.sep, "/")
        for name in folders + names:
            path = name if relative == "." else relative + "/" + name
            if not VOLATILE.match(path):
                found.add(path)
    return found


def registry_text(prefix):
    with open(os.path.join(prefix, "system.reg"), encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--wine", required=True)
    parser.add_argument("--version", required=True, help="what tesk --version must print")
    args = parser.parse_args()
    e.check(os.path.isfile(args.installer), "the installer %s is missing" % args.installer)

    with tempfile.TemporaryDirectory(prefix="tesk-installer-") as root:
        prefix = os.path.join(root, "wine")
        env = dict(os.environ, TESK_WINEPREFIX=prefix, WINEPREFIX=prefix)
        env.pop("DISPLAY", None)

        wineserver = subprocess.run([args.wine, "--wineserver"], capture_output=True, text=True, check=True).stdout.strip()

        def wine(*command, timeout=300):
            return subprocess.run([args.wine] + list(command), env=env, cwd=root, capture_output=True, timeout=timeout)

        def settle():
            # Every program of the prefix has ended and Wine has written its registry.
            subprocess.run([wineserver, "-w"], env=env, timeout=120)

        e.check(wine("cmd", "/c", "exit").returncode == 0, "the new Wine prefix does not run programs")
        settle()
        before_files, before_registry = files_of(prefix), registry_text(prefix)

        install = wine(args.installer, "/S")
        e.check(install.returncode == 0, "the installer ended with %d" % install.returncode)
        settle()

        installed = files_of(prefix)
        for path in [INSTALL_DIR + "/KelvoProX.exe", INSTALL_DIR + "/tesk.exe", INSTALL_DIR + "/tesk-file.ico",
                     INSTALL_DIR + "/Uninstall.exe", START_MENU_LINK]:
            e.check(path in installed, "the install lacks %s" % path)
        registry = registry_text(prefix)
        for key in REGISTRY_KEYS:
            e.check("[" + key + "]" in registry, "the install did not write the key %s" % key)
        e.check('"NorvikSound.KelvoProX.Map"' in registry, ".tesk is not tied to the editor's file type")
        e.check(re.search(r'KelvoProX\.exe\\" \\"%1\\"', registry), "a .tesk file is not opened by the editor")

        version = wine("C:/" + INSTALL_DIR + "/tesk.exe", "--version")
        e.check(version.returncode == 0 and version.stdout.decode() == args.version + "\n",
                "the installed tesk.exe printed %r" % version.stdout)

        # The uninstaller copies itself away and returns at once; settle() waits for the copy.
        uninstall = wine("C:/" + INSTALL_DIR + "/Uninstall.exe", "/S")
        e.check(uninstall.returncode == 0, "the uninstaller ended with %d" % uninstall.returncode)
        settle()

        left = files_of(prefix) - before_files
        e.check(not left, "the uninstaller left %s" % sorted(left))
        registry = registry_text(prefix)
        for key in REGISTRY_KEYS:
            e.check("[" + key + "]" not in registry, "the uninstaller left the key %s" % key)
        e.check(len(before_files - files_of(prefix)) == 0, "the uninstaller removed what it had not put there")
        print("installed %d files, ran tesk.exe --version, uninstalled: nothing left" % (len(installed - before_files)))
        del before_registry


if __name__ == "__main__":
    e.run_test(main)
