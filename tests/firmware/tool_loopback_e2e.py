#!/usr/bin/env python3
"""The tesk tool against a catalogue server on 127.0.0.1 over plain HTTP (which the upgrader
allows for loopback addresses only), with no certificate and no root needed: catalogue text
that must not reach the terminal raw, checksums that are present but are no checksums, and a
download ended by SIGTERM or SIGHUP, which must leave no temporary file behind."""

import hashlib
import http.server
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

import e2elib as e

IMAGE = bytes(random.Random(7).randrange(256) for _ in range(3000))


class Handler(http.server.BaseHTTPRequestHandler):
    """Serves the catalogues of `catalogues` ({folder: XML}) and the image; the image under
    slow/ trickles, a few bytes at a time, and every request for it is noted in `requested`."""

    catalogues = {}
    requested = threading.Event()

    def log_message(self, *args):
        pass

    def do_GET(self):
        folder, _, rest = self.path.lstrip("/").partition("/")
        if rest == "firmware-special.xml" and folder in self.catalogues:
            body = self.catalogues[folder].encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif rest.endswith(".bin"):
            Handler.requested.set()
            self.send_response(200)
            self.send_header("Content-Length", str(len(IMAGE)))
            self.end_headers()
            try:
                if folder == "slow":
                    for i in range(0, len(IMAGE), 10):
                        self.wfile.write(IMAGE[i:i + 10])
                        self.wfile.flush()
                        time.sleep(0.5)
                else:
                    self.wfile.write(IMAGE)
            except (BrokenPipeError, ConnectionResetError):
                pass
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()


def entry(fw, version="4.0", name="KelvoPro X", checksum=None):
    attribute = "" if checksum is None else ' sha256="%s"' % checksum
    return '<firmware pid="94" name="%s" version="%s" fw="%s"%s/>' % (name, version, fw, attribute)


def catalogue(*entries):
    return "<firmwares>%s</firmwares>" % "".join(entries)


def main():
    tesk = sys.argv[1]
    work = tempfile.mkdtemp(prefix="tesk-loopback-")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d/" % server.server_address[1]
    good = hashlib.sha256(IMAGE).hexdigest()

    Handler.catalogues = {
        # Names that would make fake rows, move the cursor back or turn a line around.
        "text": catalogue(entry("files/kelvo_pro_x_4.0.bin", "4.0", "Kelvo&#9;Pro&#10;4.1&#9;fake&#9;https://x/"),
                          entry("files/kelvo_pro_x_4.1.bin", "4.1&#13;9.9", "KelvoPro X \u202eevil\u2066"),
                          entry("files/kelvo_pro_x_4.2.bin", "4.2", "KelvoPro X")),
        "empty-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin", checksum="")),
        "blank-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin", checksum="   ")),
        "short-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin", checksum=good[:63])),
        "not-hex-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin", checksum="z" * 64)),
        "good-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin", checksum=good.upper())),
        "no-sha": catalogue(entry("files/kelvo_pro_x_4.0.bin")),
        "slow": catalogue(entry("slow/kelvo_pro_x_4.0.bin")),
    }

    try:
        def environment(folder, name):
            os.makedirs(os.path.join(work, name, "tmp"))
            return dict(os.environ, TESK_FIRMWARE_SERVER=base + folder + "/", TESK_MIDI="simulated",
                        TESK_SIM_FIRMWARE_OUT=os.path.join(work, name, "flashed.bin"), TMPDIR=os.path.join(work, name, "tmp"))

        # --- The catalogue's text on the terminal: one line per entry, three fields, escaped.
        listed = subprocess.run([tesk, "firmware", "list", "94"], env=environment("text", "list"), capture_output=True,
                                text=True, timeout=60)
        lines = listed.stdout.split("\n")[:-1]
        e.check(listed.returncode == 0 and len(lines) == 3, "firmware list: status %d, %r" % (listed.returncode, listed.stdout))
        e.check(all(line.count("\t") == 2 for line in lines), "firmware list: a line without three fields in %r" % lines)
        e.check(not any(c in listed.stdout for c in "\r\u202e\u2066"), "firmware list: raw control text in %r" % listed.stdout)
        e.check("Kelvo\\x09Pro\\x0a4.1\\x09fake\\x09https://x/" in lines[0], "firmware list: first line %r" % lines[0])

        # --- A checksum that is there but is none: refused before anything is flashed.
        for folder, status, text in (("empty-sha", 1, "not a valid SHA-256 value"), ("blank-sha", 1, "not a valid SHA-256 value"),
                                     ("short-sha", 1, "not a valid SHA-256 value"), ("not-hex-sha", 1, "not a valid SHA-256 value"),
                                     ("good-sha", 0, "Your firmware has been upgraded!"), ("no-sha", 0, "Your firmware has been upgraded!")):
            env = environment(folder, folder)
            result = subprocess.run([tesk, "upgrade", "--port", "Kelvo Pro X", "--latest"], env=env, capture_output=True,
                                    text=True, timeout=120)
            flashed = os.path.exists(env["TESK_SIM_FIRMWARE_OUT"])
            e.check(result.returncode == status and text in result.stdout + result.stderr and flashed == (status == 0),
                    "%s: status %d, flashed %r, %r %r" % (folder, result.returncode, flashed, result.stdout, result.stderr))
            e.check(os.listdir(env["TMPDIR"]) == [], "%s: left %r in the temporary folder" % (folder, os.listdir(env["TMPDIR"])))

        # --- A download ended by a signal leaves nothing in the temporary folder.
        for signal_number in (signal.SIGTERM, signal.SIGHUP):
            name = "signal-%d" % signal_number
            env = environment("slow", name)
            Handler.requested.clear()
            process = subprocess.Popen([tesk, "upgrade", "--port", "Kelvo Pro X", "--latest"], env=env,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            e.check(Handler.requested.wait(60), "%s: the download never started" % name)
            time.sleep(1.5)
            process.send_signal(signal_number)
            process.communicate(timeout=60)
            e.check(process.returncode == -signal_number, "%s: status %r" % (name, process.returncode))
            e.check(os.listdir(env["TMPDIR"]) == [], "%s: left %r in the temporary folder" % (name, os.listdir(env["TMPDIR"])))
            e.check(not os.path.exists(env["TESK_SIM_FIRMWARE_OUT"]), "%s: something was flashed" % name)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    e.run_test(main)
