"""A throw-away HTTPS catalogue server on 127.0.0.1 for the firmware tests.

It makes a certificate authority and a server certificate for the run, serves a folder, and
runs programs that trust that authority alone: each runs in a mount namespace of its own in
which the system's certificate folder is replaced by one holding the test authority, so the
system's trust store is never touched. An ordinary user gets that namespace inside a user
namespace of its own (`unshare -r -m`); no root is needed.

Besides plain files the server knows a few paths that tests use to misbehave:
  /hops/N/REST     a 302 redirect to /hops/N-1/REST, and /hops/0/REST to /REST
  /offsite/REST    a 302 redirect to a non-https address that must never be followed
  /status/CODE/... answers with that status
  NAME.half        announces the whole file but sends half of it, then closes
  /endless/...     a body with no length that never ends, sent as fast as it is taken
  /trickle/...     a body with no length that never ends, at about 250 bytes a second
  /stall/...       announces 4096 bytes, then sends nothing
  /huge/...        announces 10 GB
  /short/...       announces 2000 bytes, sends 1000, then closes
  /loop/...        a 302 redirect to itself
  /old-redirect/REST  an HTTP/1.0 302 to /REST whose empty body ends when the server closes
A second server with a certificate of its own, which nobody trusts, stands for a server that
is not the one it claims to be.
"""

import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading
import time



def make_untrusted_certificate(folder):
    """A self-signed certificate for 127.0.0.1 that no test trusts."""
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key",
                    "-out", "server.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1"],
                   cwd=folder, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "2", "-subj", "/CN=Tesk Test Authority",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr",
            "-subj", "/CN=127.0.0.1")
    with open(os.path.join(folder, "server.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n"
                  "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext")

    # The folder that stands in for the system's certificate folder: the bundle, and the
    # hashed name under which a certificate directory lookup finds the authority.
    trust = os.path.join(folder, "trust")
    os.makedirs(trust)
    shutil.copy(os.path.join(folder, "ca.pem"), os.path.join(trust, "ca-certificates.crt"))
    subject_hash = subprocess.run(["openssl", "x509", "-hash", "-noout", "-in", "ca.pem"], cwd=folder,
                                  check=True, capture_output=True, text=True, timeout=60).stdout.strip()
    shutil.copy(os.path.join(folder, "ca.pem"), os.path.join(trust, subject_hash + ".0"))
    return trust


class Handler(http.server.BaseHTTPRequestHandler):
    root = None
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def redirect(self, location):
        self.send_response(302)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.end_headers()

    # Misbehaving answers give up after this long, or as soon as the client has gone.
    longest_misbehaviour = 120

    def raw(self, text):
        self.wfile.write(text.encode("ascii"))
        self.wfile.flush()

    def send_for_ever(self, chunk, pause):
        deadline = time.monotonic() + self.longest_misbehaviour
        try:
            while time.monotonic() < deadline:
                self.wfile.write(chunk)
                self.wfile.flush()
                if pause:
                    time.sleep(pause)
        except (OSError, ValueError):
            pass
        self.close_connection = True

    def misbehave(self, kind, rest):
        if kind == "endless":
            self.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<firmwares>")
            return self.send_for_ever(b"<firmware pid=\"94\" name=\"endless\"/>" * 1000, 0)

        if kind == "trickle":
            self.raw("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n<firmwares>")
            return self.send_for_ever(b" ", 0.004)

        if kind == "stall":
            self.raw("HTTP/1.1 200 OK\r\nContent-Length: 4096\r\n\r\n<firmwares>")
            time.sleep(self.longest_misbehaviour)
            self.close_connection = True
            return

        if kind == "huge":
            self.raw("HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n\r\n")
            return self.send_for_ever(b"x" * 1024, 0.01)

        if kind == "short":
            self.raw("HTTP/1.1 200 OK\r\nContent-Length: 2000\r\n\r\n" + "<" * 1000)
            self.close_connection = True
            self.connection.shutdown(2)
            return

        if kind == "loop":
            return self.redirect(self.path)

        if kind == "old-redirect":
            self.raw("HTTP/1.0 302 Found\r\nLocation: /%s\r\n\r\n" % rest)
            self.close_connection = True
            self.connection.shutdown(2)
            return

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        parts = path.lstrip("/").split("/")

        if parts[0] in ("endless", "trickle", "stall", "huge", "short", "loop", "old-redirect"):
            return self.misbehave(parts[0], "/".join(parts[1:]))

        if parts[0] == "hops" and len(parts) > 2 and parts[1].isdigit():
            hops, rest = int(parts[1]), "/".join(parts[2:])
            return self.redirect("/hops/%d/%s" % (hops - 1, rest) if hops > 0 else "/" + rest)

        if parts[0] == "offsite":
            return self.redirect("http://firmware.example.com/" + "/".join(parts[1:]))

        if parts[0] == "status" and len(parts) > 1 and parts[1].isdigit():
            body = b"status page"
            self.send_response(int(parts[1]))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return

        file_path = os.path.realpath(os.path.join(self.root, *parts))
        if not file_path.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(file_path):
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return

        with open(file_path, "rb") as f:
            data = f.read()

        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()

        if file_path.endswith(".half"):
            self.wfile.write(data[: len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return

        self.wfile.write(data)


def serve(root, certificate, key):
    """An HTTPS server of `root` on 127.0.0.1, serving on a thread of its own; returns it."""
    handler = type("BoundHandler", (Handler,), {"root": root})
    httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    httpd.daemon_threads = True

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(certificate, key)
    httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
    threading.Thread(target=httpd.serve_forever, daemon=True).start()
    return httpd


class TestServer:
    """Serves `root` over HTTPS on 127.0.0.1 until closed, and the same tree from a second
    server whose certificate is not trusted (`untrusted_base`)."""

    def __init__(self, root):
        self.folder = tempfile.mkdtemp(prefix="tesk-https-")
        self.trust = make_certificates(self.folder)
        self.httpd = serve(root, os.path.join(self.folder, "server.pem"), os.path.join(self.folder, "server.key"))
        self.base = "https://127.0.0.1:%d/" % self.httpd.server_address[1]

        untrusted = os.path.join(self.folder, "untrusted")
        os.makedirs(untrusted)
        make_untrusted_certificate(untrusted)
        self.untrusted = serve(root, os.path.join(untrusted, "server.pem"), os.path.join(untrusted, "server.key"))
        self.untrusted_base = "https://127.0.0.1:%d/" % self.untrusted.server_address[1]

    def close(self):
        for httpd in (self.httpd, self.untrusted):
            httpd.shutdown()
            httpd.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)

    @staticmethod
    def unshare():
        """A mount namespace of its own: root makes one directly, anyone else inside a user
        namespace in which they stand for root."""
        return ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]

    def namespace_available(self):
        """Whether a program can be given a private view of the certificate folder here; the
        reason when it cannot."""
        if shutil.which("unshare") is None:
            return "unshare is not installed (package util-linux)"
        probe = subprocess.run(self.unshare() + ["--", "mount", "--bind", self.trust, "/etc/ssl/certs"],
                               capture_output=True, text=True, timeout=30)
        if probe.returncode != 0:
            return ("cannot make a private mount namespace (user namespaces may be turned off: "
                    "kernel.unprivileged_userns_clone, user.max_user_namespaces): " + probe.stderr.strip())
        return None

    def trusting(self, command):
        """`command` wrapped so that it runs with the test authority as the only trusted one."""
        return self.unshare() + ["--", "sh", "-c", 'mount --bind "$0" /etc/ssl/certs && exec "$@"',
                                 self.trust, *command]

    def run_trusting(self, command, env, timeout):
        return subprocess.run(self.trusting(command), env=env, timeout=timeout, capture_output=True, text=True)


def cannot_run(reason):
    """A test that cannot run here fails: a green run must mean it ran."""
    print("CANNOT RUN: " + reason, file=sys.stderr)
    sys.exit(1)
