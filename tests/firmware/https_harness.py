"""A throw-away HTTPS catalogue server on 127.0.0.1 for the firmware tests.

It makes a certificate authority and a server certificate for the run, serves a folder, and
runs programs that trust that authority alone: each runs in a mount namespace of its own
(`unshare -m`) in which the system's certificate folder is replaced by one holding the test
authority, so the system's trust store is never touched.

Besides plain files the server knows a few paths that tests use to misbehave:
  /hops/N/REST     a 302 redirect to /hops/N-1/REST, and /hops/0/REST to /REST
  /offsite/REST    a 302 redirect to a non-https address that must never be followed
  /status/CODE/... answers with that status
  NAME.half        announces the whole file but sends half of it, then closes
"""

import http.server
import os
import shutil
import ssl
import subprocess
import sys
import tempfile
import threading

SKIP = 77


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

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        parts = path.lstrip("/").split("/")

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


class TestServer:
    """Serves `root` over HTTPS on 127.0.0.1 until closed."""

    def __init__(self, root):
        self.folder = tempfile.mkdtemp(prefix="tesk-https-")
        self.trust = make_certificates(self.folder)

        handler = type("BoundHandler", (Handler,), {"root": root})
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.httpd.daemon_threads = True

        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(self.folder, "server.pem"), os.path.join(self.folder, "server.key"))
        self.httpd.socket = context.wrap_socket(self.httpd.socket, server_side=True)

        self.base = "https://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def namespace_available(self):
        """Whether a program can be given a private view of the certificate folder here."""
        if shutil.which("unshare") is None:
            return "unshare is not installed"
        probe = subprocess.run(["unshare", "-m", "--", "mount", "--bind", self.trust, "/etc/ssl/certs"],
                               capture_output=True, text=True, timeout=30)
        if probe.returncode != 0:
            return "cannot make a private mount namespace (needs root): " + probe.stderr.strip()
        return None

    def trusting(self, command):
        """`command` wrapped so that it runs with the test authority as the only trusted one."""
        return ["unshare", "-m", "--", "sh", "-c", 'mount --bind "$0" /etc/ssl/certs && exec "$@"',
                self.trust, *command]

    def run_trusting(self, command, env, timeout):
        return subprocess.run(self.trusting(command), env=env, timeout=timeout, capture_output=True, text=True)


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)
