#!/usr/bin/env python3
"""musicbrainz_server.py - A small local MusicBrainz web service over HTTPS,
for tests, the benchmark and the demo.

Answers GET /ws/2/discid/DISCID?... with the file DISCID.json of a fixtures
directory (200, application/json), and with 404 and the service's JSON
error when there is none; the query is not looked at, so a fixture may hold
any of the service's three shapes (a disc, a release list matched on the
TOC, a CD stub). Only HTTPS: the certificate and key are made with
`openssl req -x509` into --tls-dir when it holds none, so a client trusts
exactly DIR/cert.pem (its own CA) and nothing else; no certificate is ever
kept in the repository.

Options for tests: --port-file names a file that receives the port once the
server listens (port 0 picks a free one); --log names a file that receives
every request line and header line as it arrived; --answer DISCID=ACTION
(DISCID "*" for every disc) answers with a status (503, 404, 500, ...),
"hold"s the answer until the client goes away, "redirect:URL"s to URL
with a 301, or gives its answer "after:PATH", once the file PATH exists (a
test that logs the request's arrival acts, then lets the answer go);
--certificate-names gives the certificate other names than 127.0.0.1, ::1
and localhost. Standard library only.
"""

import argparse
import json
import os
import re
import select
import socket
import ssl
import subprocess
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler

from local_server import LoggingServer, announce_and_serve

DISC_PATH = re.compile(r"^/ws/2/discid/([A-Za-z0-9._-]{1,64})$")
STATUS = re.compile(r"^[1-5][0-9][0-9]$")


DEFAULT_NAMES = "IP:127.0.0.1,IP:::1,DNS:localhost"


def make_certificate(tls_dir, names=DEFAULT_NAMES):
    """A self-signed certificate for `names` (by default 127.0.0.1, ::1 and
    localhost), made once per directory: DIR/cert.pem (the client's CA) and
    DIR/key.pem."""
    cert = os.path.join(tls_dir, "cert.pem")
    key = os.path.join(tls_dir, "key.pem")
    if not (os.path.exists(cert) and os.path.exists(key)):
        os.makedirs(tls_dir, exist_ok=True)
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-days", "2", "-subj", "/CN=localhost",
             "-addext", "subjectAltName=" + names,
             "-keyout", key + ".partial", "-out", cert + ".partial"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.replace(key + ".partial", key)
        os.replace(cert + ".partial", cert)
    return cert, key


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "musicbrainz_server.py"

    def log_message(self, format, *args):  # the log file is ours, not stderr
        pass

    def do_GET(self):
        self.server.log_lines([self.requestline.encode("latin-1", "replace")] +
                              [("%s: %s" % item).encode("latin-1", "replace")
                               for item in self.headers.items()])
        path = urllib.parse.urlsplit(self.path).path
        match = DISC_PATH.match(path)
        if not match:
            return self.send_json(400, {"error": "Invalid resource: %s" % path})
        disc_id = match.group(1)
        action = self.server.answers.get(disc_id, self.server.answers.get("*"))
        if action is not None and action.startswith("after:"):
            if not self.wait_for_file(action[len("after:"):]):
                return
            action = None
        if action == "hold":
            return self.hold()
        if action is not None and action.startswith("redirect:"):
            return self.send_body(301, b"", "text/plain", [("Location", action[len("redirect:"):])])
        if action is not None:
            return self.send_json(int(action), {"error": "status %s on demand" % action})
        try:
            with open(os.path.join(self.server.fixtures, disc_id + ".json"), "rb") as f:
                body = f.read()
        except FileNotFoundError:
            return self.send_json(404, {"error": "Not Found",
                                        "help": "For usage, please see: https://musicbrainz.org/development/mmd"})
        self.send_body(200, body, "application/json; charset=utf-8")

    def send_json(self, status, value):
        self.send_body(status, json.dumps(value).encode(), "application/json; charset=utf-8")

    def send_body(self, status, body, content_type, extra=()):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def wait_for_file(self, path):
        """Whether `path` came to exist before the client went away."""
        while not os.path.exists(path):
            readable, _, _ = select.select([self.connection], [], [], 0.05)
            if readable:
                try:
                    # A client sends nothing after its request; what comes is its close.
                    if not self.connection.recv(1):
                        return False
                except (OSError, ssl.SSLError):
                    return False
        return True

    def hold(self):
        """Sends nothing until the client closes its end (or the server ends)."""
        self.close_connection = True
        while True:
            readable, _, _ = select.select([self.connection], [], [], 0.5)
            if readable:
                try:
                    if not self.connection.recv(1):
                        return
                except (OSError, ssl.SSLError):
                    return


class MusicBrainzServer(LoggingServer):
    """The threading server of local_server.py, each connection's TLS
    handshake done in that connection's own thread."""

    def __init__(self, address, context, fixtures, answers, log_path):
        family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        self.address_family = family
        super().__init__(address, Handler, log_path)
        self.context = context
        self.fixtures = fixtures
        self.answers = answers

    def finish_request(self, request, client_address):
        try:
            request = self.context.wrap_socket(request, server_side=True)
        except (OSError, ssl.SSLError):
            return  # a client that refused our certificate, say
        try:
            super().finish_request(request, client_address)
        finally:
            try:
                request.close()
            except OSError:
                pass


    def handle_error(self, request, client_address):
        # A client that hangs up mid-answer (one refusing an answer too
        # large, one cancelled) is no fault of the server's.
        if isinstance(sys.exc_info()[1], (ConnectionError, ssl.SSLError)):
            return
        super().handle_error(request, client_address)


def parse_answer(text):
    disc_id, sep, action = text.partition("=")
    if not sep or not disc_id or not (action == "hold" or action.startswith("redirect:") or
                                      action.startswith("after:") or STATUS.match(action)):
        raise argparse.ArgumentTypeError(
            "expected DISCID=STATUS, DISCID=hold, DISCID=redirect:URL or DISCID=after:PATH, not %r" % text)
    return disc_id, action


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local MusicBrainz web service (discid lookups) over HTTPS.")
    parser.add_argument("--fixtures", required=True, help="directory of DISCID.json answers")
    parser.add_argument("--tls-dir", required=True,
                        help="directory of cert.pem and key.pem, made with openssl when missing")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port to bind (0: a free one)")
    parser.add_argument("--port-file", help="write the bound port to this file")
    parser.add_argument("--log", help="append every request and header line to this file")
    parser.add_argument("--certificate-names", default=DEFAULT_NAMES,
                        help="the subjectAltName of a certificate made (default %(default)s); "
                             "another name makes a certificate a client refuses for this address")
    parser.add_argument("--answer", action="append", type=parse_answer, default=[],
                        help="DISCID=STATUS|hold|redirect:URL|after:PATH; DISCID * for every disc")
    args = parser.parse_args(argv)

    cert, key = make_certificate(args.tls_dir, args.certificate_names)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server = MusicBrainzServer((args.host, args.port), context, args.fixtures, dict(args.answer), args.log)
    return announce_and_serve(server, args.port_file)


if __name__ == "__main__":
    sys.exit(main())
