#!/usr/bin/env python3
"""cddb_server.py - A small local CDDB server over HTTP/1.0, for tests and the demo.

Serves a directory laid out as a CDDB database is: one directory per category
(rock, misc, ...), in it one file per disc named by its eight-digit disc ID,
each holding an xmcd entry. It answers GET requests for the script
/~cddb/cddb.cgi with the CDDB commands

    cmd=stat                                   210 status lines, "."
    cmd=cddb+query+DISCID+N+OFF1+...+OFFn+SECS 200 one exact match,
                                               211 several exact matches, or
                                                   matches of the track offsets
                                                   within a tolerance, "."
                                               202 no match
    cmd=cddb+read+CATEGORY+DISCID              210 the entry, "."; 401 missing

with the handshake in "hello=USER+HOST+CLIENT+VERSION" and the protocol level
in "proto=N". Every line ends in CR LF; multi-line answers end with a line
holding a single ".". Below protocol level 5 the DYEAR and DGENRE lines of an
entry are left out, as level 5 introduced them. Entries are sent with the
bytes of their files: a database written in UTF-8 is served in UTF-8, which
a client under a UTF-8 locale shows as it stands. --charset re-encodes the
UTF-8 entries on the way out (e.g. shift_jis for a client whose ANSI code
page is 932), as a server speaking to such clients would.

Written from the protocol alone, sharing nothing with the program's client,
so that each side checks the other. Standard library only.

Options for tests: --port-file names a file that receives the port once the
server listens (port 0 picks a free one); --log names a file that receives
every request line exactly as it arrived; --fail COMMAND=ACTION makes a
command (stat, query, read) answer "500" or "close" the connection without
an answer; --delay-ms makes every answer wait, as a busy server would;
--release COMMAND=PATH holds a command's answer until the file PATH exists
(a test that sees the request in the log acts, then lets the answer go);
--refuse-client answers every command "500 Unknown developer email", as the
public service answers a client whose name it has not registered.
"""

import argparse
import os
import re
import socket
import socketserver
import sys
import time
import urllib.parse

from local_server import LoggingServer, announce_and_serve

SCRIPT_PATH = "/~cddb/cddb.cgi"
MAX_REQUEST_LINE = 8192
MAX_HEADER_LINES = 100
CATEGORY_NAME = re.compile(r"^[a-z][a-z0-9_-]*$")
DISC_ID = re.compile(r"^[0-9a-f]{8}$")
DECIMAL = re.compile(r"^[0-9]+$")
SERVER_PROTO = 6
COMMANDS = ("stat", "query", "read")
ACTIONS = ("500", "close")


class Entry:
    """One xmcd entry of the database, with what the query compares."""

    def __init__(self, category, disc_id, data):
        self.category = category
        self.disc_id = disc_id
        self.data = data
        self.offsets = []
        self.title = b""
        self._parse()

    def _parse(self):
        in_offsets = False
        titles = []
        for raw in self.data.splitlines():
            line = raw.rstrip(b"\r")
            if line.startswith(b"#"):
                text = line[1:].strip()
                if b"Track frame offsets:" in text:
                    in_offsets = True
                    continue
                if in_offsets:
                    if DECIMAL.match(text.decode("latin-1")):
                        self.offsets.append(int(text))
                        continue
                    in_offsets = False
                continue
            in_offsets = False
            if line.startswith(b"DTITLE="):
                titles.append(line[len(b"DTITLE="):])
        # A long title may be continued on further DTITLE lines.
        self.title = b"".join(titles)

    def lines(self, proto):
        """The entry's lines for a client at protocol level `proto`."""
        out = []
        for raw in self.data.splitlines():
            line = raw.rstrip(b"\r")
            if proto < 5 and (line.startswith(b"DYEAR=") or line.startswith(b"DGENRE=")):
                continue
            if line == b".":
                # A line of a single "." would end the answer early.
                continue
            out.append(line)
        return out


class Database:
    """The directory tree, read afresh for every command so tests may change it."""

    def __init__(self, root, charset=None):
        self.root = root
        self.charset = charset

    def categories(self):
        try:
            names = sorted(os.listdir(self.root))
        except OSError:
            return []
        return [n for n in names
                if CATEGORY_NAME.match(n) and os.path.isdir(os.path.join(self.root, n))]

    def entry(self, category, disc_id):
        if category not in self.categories() or not DISC_ID.match(disc_id):
            return None
        try:
            with open(os.path.join(self.root, category, disc_id), "rb") as f:
                data = f.read()
        except OSError:
            return None
        if self.charset:
            data = data.decode("utf-8", "replace").encode(self.charset, "replace")
        return Entry(category, disc_id, data)

    def entries(self):
        for category in self.categories():
            try:
                names = sorted(os.listdir(os.path.join(self.root, category)))
            except OSError:
                continue
            for name in names:
                if DISC_ID.match(name):
                    found = self.entry(category, name)
                    if found is not None:
                        yield found


class CddbError(Exception):
    """A CDDB error answer: one status line."""

    def __init__(self, line):
        super().__init__(line)
        self.line = line


def parse_proto(fields):
    value = fields.get("proto", "1")
    if not DECIMAL.match(value) or not 1 <= int(value) <= SERVER_PROTO:
        raise CddbError(b"501 Illegal protocol level.")
    return int(value)


def check_hello(fields):
    hello = fields.get("hello")
    if hello is None or len(hello.split()) != 4:
        raise CddbError(b"409 No handshake.")


def command_name(words):
    if words[:1] == ["stat"]:
        return "stat"
    if words[:2] == ["cddb", "query"]:
        return "query"
    if words[:2] == ["cddb", "read"]:
        return "read"
    return None


def answer_stat(db, proto):
    entries = list(db.entries())
    counts = {}
    for e in entries:
        counts[e.category] = counts.get(e.category, 0) + 1
    lines = [
        b"210 OK, status information follows (until terminating `.')",
        b"Server status:",
        b"    current proto: %d" % proto,
        b"    max proto: %d" % SERVER_PROTO,
        b"    interface: http",
        b"    gets: no",
        b"    puts: no",
        b"    updates: no",
        b"    posting: no",
        b"    validation: accepted",
        b"    quotes: no",
        b"    strip ext: no",
        b"    secure: no",
        b"    current users: 1",
        b"    max users: 10",
        b"Database entries: %d" % len(entries),
        b"Database entries by category:",
    ]
    for category in db.categories():
        lines.append(b"    %s: %d" % (category.encode(), counts.get(category, 0)))
    lines.append(b"Pending File transmissions:")
    lines.append(b"    (none)")
    return lines + [b"."]


def answer_query(db, words, tolerance):
    args = words[2:]
    if len(args) < 4 or not DISC_ID.match(args[0].lower()) or not DECIMAL.match(args[1]):
        raise CddbError(b"500 Command syntax error.")
    count = int(args[1])
    if count < 1 or len(args) != count + 3 or not all(DECIMAL.match(a) for a in args[2:]):
        raise CddbError(b"500 Command syntax error.")
    disc_id = args[0].lower()
    offsets = [int(a) for a in args[2:2 + count]]
    entries = list(db.entries())
    exact = [e for e in entries if e.disc_id == disc_id]
    if len(exact) == 1:
        e = exact[0]
        return [b"200 %s %s %s" % (e.category.encode(), e.disc_id.encode(), e.title)]
    close = exact or [e for e in entries if len(e.offsets) == count and all(
        abs(a - b) <= tolerance for a, b in zip(e.offsets, offsets))]
    if not close:
        return [b"202 No match found."]
    lines = [b"211 Found inexact matches, list follows (until terminating `.')"]
    lines += [b"%s %s %s" % (e.category.encode(), e.disc_id.encode(), e.title) for e in close]
    return lines + [b"."]


def answer_read(db, words, proto):
    args = words[2:]
    if len(args) != 2:
        raise CddbError(b"500 Command syntax error.")
    category, disc_id = args[0], args[1].lower()
    entry = db.entry(category, disc_id)
    if entry is None:
        raise CddbError(b"401 %s %s No such CD entry in database." % (
            category.encode("latin-1", "replace"), disc_id.encode("latin-1", "replace")))
    header = b"210 %s %s CD database entry follows (until terminating `.')" % (
        category.encode(), disc_id.encode())
    return [header] + entry.lines(proto) + [b"."]


class Handler(socketserver.StreamRequestHandler):
    timeout = 10

    def handle(self):
        server = self.server
        try:
            request_line = self.rfile.readline(MAX_REQUEST_LINE + 1)
        except OSError:
            return
        if not request_line:
            return
        server.log_lines([request_line])
        try:
            for _ in range(MAX_HEADER_LINES):
                line = self.rfile.readline(MAX_REQUEST_LINE + 1)
                if line in (b"\r\n", b"\n", b""):
                    break
        except OSError:
            return
        status, body, close = self.respond(request_line)
        if close:
            return
        release = server.releases.get(command_name(self.command_words(request_line)) or "")
        while release is not None and not os.path.exists(release):
            time.sleep(0.05)
        if server.delay > 0:
            time.sleep(server.delay)
        reason = {200: b"OK", 400: b"Bad Request", 404: b"Not Found",
                  405: b"Method Not Allowed"}[status]
        head = (b"HTTP/1.0 %d %s\r\nServer: cddb_server.py\r\n"
                b"Content-Type: text/plain\r\nContent-Length: %d\r\n\r\n"
                % (status, reason, len(body)))
        try:
            self.wfile.write(head + body)
        except OSError:
            pass

    @staticmethod
    def command_words(request_line):
        """The words of the request's cmd parameter; none for anything else."""
        try:
            parts = request_line.decode("latin-1").split(" ")
            query = urllib.parse.urlsplit(parts[1]).query if len(parts) > 1 else ""
            fields = dict(urllib.parse.parse_qsl(query, encoding="latin-1"))
        except ValueError:
            return []
        return fields.get("cmd", "").split()

    def respond(self, request_line):
        """(HTTP status, body, close without answer) for one request line."""
        try:
            text = request_line.decode("latin-1").rstrip("\r\n")
            parts = text.split(" ")
            if len(parts) != 3 or not parts[2].startswith("HTTP/"):
                return 400, b"", False
            if parts[0] != "GET":
                return 405, b"", False
            url = urllib.parse.urlsplit(parts[1])
            if url.path != SCRIPT_PATH:
                return 404, b"", False
            fields = {}
            for name, value in urllib.parse.parse_qsl(url.query, keep_blank_values=True,
                                                      encoding="latin-1"):
                fields.setdefault(name, value)
            lines, close = self.run_command(fields)
        except CddbError as error:
            lines, close = [error.line], False
        except Exception:  # a test tool must keep serving whatever arrives
            lines, close = [b"500 Internal server error."], False
        return 200, b"".join(line + b"\r\n" for line in lines), close

    def run_command(self, fields):
        server = self.server
        words = fields.get("cmd", "").split()
        name = command_name(words)
        if name is None:
            raise CddbError(b"500 Unrecognized command.")
        if server.refuse_client:
            raise CddbError(b"500 Unknown developer email")
        action = server.failures.get(name)
        if action == "close":
            return [], True
        if action == "500":
            raise CddbError(b"500 Command failed: server trouble.")
        check_hello(fields)
        proto = parse_proto(fields)
        db = Database(server.root, server.charset)
        if name == "stat":
            return answer_stat(db, proto), False
        if name == "query":
            return answer_query(db, words, server.tolerance), False
        return answer_read(db, words, proto), False


class Server(LoggingServer):
    def __init__(self, address, root, log_path=None, failures=None, tolerance=150, delay=0.0,
                 charset=None, refuse_client=False, releases=None):
        # --host ::1 serves on IPv6 loopback.
        self.address_family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        super().__init__(address, Handler, log_path)
        self.refuse_client = refuse_client
        self.root = root
        self.charset = charset
        self.failures = failures or {}
        self.tolerance = tolerance
        self.delay = delay
        self.releases = releases or {}


def parse_failure(text):
    command, _, action = text.partition("=")
    if command not in COMMANDS or action not in ACTIONS:
        raise argparse.ArgumentTypeError(
            "expected COMMAND=ACTION with COMMAND in %s and ACTION in %s" % (COMMANDS, ACTIONS))
    return command, action


def parse_release(text):
    command, _, path = text.partition("=")
    if command not in COMMANDS or not path:
        raise argparse.ArgumentTypeError("expected COMMAND=PATH with COMMAND in %s" % (COMMANDS,))
    return command, path


def main(argv=None):
    parser = argparse.ArgumentParser(description="Local CDDB server over HTTP/1.0.")
    parser.add_argument("--db", required=True, help="database directory (CATEGORY/DISCID)")
    parser.add_argument("--host", default="127.0.0.1",
                        help="address to bind (default 127.0.0.1; ::1 for IPv6)")
    parser.add_argument("--port", type=int, default=0, help="port to bind (0: a free one)")
    parser.add_argument("--port-file", help="write the bound port to this file")
    parser.add_argument("--log", help="append every request line to this file")
    parser.add_argument("--fail", action="append", type=parse_failure, default=[],
                        metavar="COMMAND=ACTION",
                        help="stat, query or read answers 500 or closes the connection")
    parser.add_argument("--tolerance", type=int, default=150,
                        help="frames by which offsets of an inexact match may differ")
    parser.add_argument("--delay-ms", type=int, default=0, help="wait before every answer")
    parser.add_argument("--release", action="append", type=parse_release, default=[],
                        metavar="COMMAND=PATH",
                        help="hold the answers of stat, query or read until PATH exists")
    parser.add_argument("--charset", help="re-encode the UTF-8 entries into this character set")
    parser.add_argument("--refuse-client", action="store_true",
                        help='answer every command "500 Unknown developer email"')
    args = parser.parse_args(argv)
    if args.charset:
        try:
            "".encode(args.charset)
        except LookupError:
            parser.error("unknown character set: %s" % args.charset)

    server = Server((args.host, args.port), args.db, args.log, dict(args.fail),
                    args.tolerance, args.delay_ms / 1000.0, args.charset, args.refuse_client,
                    dict(args.release))
    return announce_and_serve(server, args.port_file)


if __name__ == "__main__":
    sys.exit(main())
