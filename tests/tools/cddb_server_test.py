"""cddb_server_test.py - The local CDDB server, spoken to over real loopback sockets."""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SERVER = os.path.join(SOURCE_DIR, "tools", "cddb_server.py")
HELLO = "hello=joe+example.org+Tavrel+1.15"

ROCK_ENTRY = (
    "# xmcd\n"
    "#\n"
    "# Track frame offsets:\n"
    "#\t150\n"
    "#\t15000\n"
    "#\n"
    "# Disc length: 400 seconds\n"
    "#\n"
    "# Revision: 1\n"
    "# Submitted via: handmade 1.0\n"
    "#\n"
    "DISCID=1d018e02\n"
    "DTITLE=Some Band / First Album\n"
    "DYEAR=1999\n"
    "DGENRE=Rock\n"
    "TTITLE0=One\n"
    "TTITLE1=Two\n"
    "EXTD=\n"
    "EXTT0=\n"
    "EXTT1=\n"
    "PLAYORDER=\n")


def start_server(db, *options):
    """The server as a child process: (process, port, log path)."""
    work = tempfile.mkdtemp(prefix="cddb_server_test.")
    port_file = os.path.join(work, "port")
    log = os.path.join(work, "requests.log")
    proc = subprocess.Popen([sys.executable, SERVER, "--db", db, "--port-file", port_file,
                             "--log", log, *options])
    deadline = time.monotonic() + 20
    while not os.path.exists(port_file):
        if proc.poll() is not None or time.monotonic() > deadline:
            proc.kill()
            raise RuntimeError("the server did not start")
        time.sleep(0.02)
    with open(port_file) as f:
        port = int(f.read())
    return proc, port, log, work


def exchange(port, request):
    """Sends raw request bytes, returns every byte until the server closes."""
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(request)
        chunks = []
        while True:
            data = s.recv(65536)
            if not data:
                return b"".join(chunks)
            chunks.append(data)


def body_of(response):
    head, sep, body = response.partition(b"\r\n\r\n")
    return body if sep else None


def get(port, cmd, params=HELLO + "&proto=4"):
    return exchange(port, b"GET /~cddb/cddb.cgi?cmd=%s&%s HTTP/1.0\r\n\r\n"
                    % (cmd.encode(), params.encode()))


class ServerTestBase(unittest.TestCase):
    options = ()

    @classmethod
    def setUpClass(cls):
        cls.db = tempfile.mkdtemp(prefix="cddb_db.")
        for category, disc_id, text in [
                ("rock", "1d018e02", ROCK_ENTRY),
                ("misc", "1d018e02", ROCK_ENTRY.replace("First Album", "Same Disc Elsewhere")),
                ("jazz", "0b00f002", ROCK_ENTRY.replace("1d018e02", "0b00f002")
                 .replace("Some Band / First Album", "Trio / Late Set"))]:
            os.makedirs(os.path.join(cls.db, category), exist_ok=True)
            with open(os.path.join(cls.db, category, disc_id), "w", newline="\n") as f:
                f.write(text)
        cls.proc, cls.port, cls.log, cls.work = start_server(cls.db, *cls.options)

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait(10)
        shutil.rmtree(cls.db)
        shutil.rmtree(cls.work)


class CommandTest(ServerTestBase):
    def test_status_lists_categories_and_ends_with_terminator(self):
        body = body_of(get(self.port, "stat"))
        self.assertTrue(body.startswith(b"210 OK, status information follows"))
        self.assertIn(b"\r\n    current proto: 4\r\n", body)
        self.assertIn(b"\r\nDatabase entries: 3\r\n", body)
        self.assertIn(b"\r\nDatabase entries by category:\r\n"
                      b"    jazz: 1\r\n    misc: 1\r\n    rock: 1\r\n", body)
        self.assertTrue(body.endswith(b"\r\n.\r\n"))
        self.assertNotIn(b"\n", body.replace(b"\r\n", b""))

    def test_query_answers(self):
        cases = [
            ("one exact match", "cddb+query+0b00f002+2+150+15000+400",
             b"200 jazz 0b00f002 Trio / Late Set\r\n"),
            ("one disc ID in two categories", "cddb+query+1d018e02+2+150+15000+400",
             b"211 Found inexact matches, list follows (until terminating `.')\r\n"
             b"misc 1d018e02 Some Band / Same Disc Elsewhere\r\n"
             b"rock 1d018e02 Some Band / First Album\r\n.\r\n"),
            ("offsets within the tolerance", "cddb+query+12345678+2+160+14900+399",
             b"211 Found inexact matches, list follows (until terminating `.')\r\n"
             b"jazz 0b00f002 Trio / Late Set\r\n"
             b"misc 1d018e02 Some Band / Same Disc Elsewhere\r\n"
             b"rock 1d018e02 Some Band / First Album\r\n.\r\n"),
            ("offsets too far apart", "cddb+query+12345678+2+150+15151+400",
             b"202 No match found.\r\n"),
            ("another track count", "cddb+query+12345678+1+150+400",
             b"202 No match found.\r\n"),
            ("offsets missing", "cddb+query+12345678+3+150+15000+400",
             b"500 Command syntax error.\r\n"),
            ("disc ID not hexadecimal", "cddb+query+zz+2+150+15000+400",
             b"500 Command syntax error.\r\n"),
        ]
        for name, cmd, expected in cases:
            with self.subTest(name):
                self.assertEqual(body_of(get(self.port, cmd)), expected)

    def test_read_answers(self):
        entry_lines = ROCK_ENTRY.encode().split(b"\n")[:-1]
        level4 = [l for l in entry_lines if not l.startswith((b"DYEAR", b"DGENRE"))]
        head = b"210 rock 1d018e02 CD database entry follows (until terminating `.')\r\n"
        cases = [
            ("level 4 leaves out DYEAR and DGENRE", "cddb+read+rock+1d018e02", HELLO + "&proto=4",
             head + b"".join(l + b"\r\n" for l in level4) + b".\r\n"),
            ("level 5 keeps them", "cddb+read+rock+1d018e02", HELLO + "&proto=5",
             head + b"".join(l + b"\r\n" for l in entry_lines) + b".\r\n"),
            ("missing entry", "cddb+read+rock+0b00f002", HELLO + "&proto=4",
             b"401 rock 0b00f002 No such CD entry in database.\r\n"),
            ("category outside the database", "cddb+read+..%2Frock+1d018e02", HELLO + "&proto=4",
             b"401 ../rock 1d018e02 No such CD entry in database.\r\n"),
            ("no handshake", "cddb+read+rock+1d018e02", "proto=4",
             b"409 No handshake.\r\n"),
            ("protocol level out of range", "cddb+read+rock+1d018e02", HELLO + "&proto=7",
             b"501 Illegal protocol level.\r\n"),
        ]
        for name, cmd, params, expected in cases:
            with self.subTest(name):
                self.assertEqual(body_of(get(self.port, cmd, params)), expected)

    def test_odd_requests_get_an_answer_and_the_server_keeps_serving(self):
        cases = [
            (b"GET /~cddb/cddb.cgi?cmd=%zz%&hello=%G1+a+b+c&proto=4 HTTP/1.0\r\n\r\n",
             b"HTTP/1.0 200 OK", b"500 Unrecognized command.\r\n"),
            (b"GET /~cddb/cddb.cgi?cmd=cddb+write+rock&" + HELLO.encode() + b" HTTP/1.0\r\n\r\n",
             b"HTTP/1.0 200 OK", b"500 Unrecognized command.\r\n"),
            (b"GET /~cddb/cddb.cgi?cmd=stat&proto=%ff%00x HTTP/1.0\r\n\r\n",
             b"HTTP/1.0 200 OK", b"409 No handshake.\r\n"),
            (b"\xff\xfe\x00garbage\r\n\r\n", b"HTTP/1.0 400 Bad Request", b""),
            (b"POST /~cddb/cddb.cgi HTTP/1.0\r\n\r\n", b"HTTP/1.0 405 Method Not Allowed", b""),
            (b"GET /other HTTP/1.0\r\n\r\n", b"HTTP/1.0 404 Not Found", b""),
        ]
        for request, status, body in cases:
            with self.subTest(request=request):
                response = exchange(self.port, request)
                self.assertTrue(response.startswith(status + b"\r\n"), response)
                self.assertEqual(body_of(response), body)
        self.assertTrue(body_of(get(self.port, "stat")).startswith(b"210 "))

    def test_log_holds_the_exact_request_lines(self):
        lines = [b"GET /~cddb/cddb.cgi?cmd=cddb+query+0b00f002+2+150+15000+400&"
                 b"hello=a+b+c+d&proto=4 HTTP/1.0",
                 b"GET /~cddb/cddb.cgi?cmd=cddb+read+jazz+0b00f002&hello=a+b+c+d&proto=4 HTTP/1.0"]
        for line in lines:
            exchange(self.port, line + b"\r\nX-Extra: header\r\n\r\n")
        with open(self.log, "rb") as f:
            logged = f.read().split(b"\n")
        self.assertEqual(logged[-3:], lines + [b""])


class FailingStatusTest(ServerTestBase):
    options = ("--fail", "stat=500", "--fail", "read=close")

    def test_failures_apply_to_the_named_commands_only(self):
        self.assertEqual(body_of(get(self.port, "stat")), b"500 Command failed: server trouble.\r\n")
        self.assertEqual(get(self.port, "cddb+read+jazz+0b00f002"), b"")
        self.assertEqual(body_of(get(self.port, "cddb+query+0b00f002+2+150+15000+400")),
                         b"200 jazz 0b00f002 Trio / Late Set\r\n")


class ReleaseTest(unittest.TestCase):
    def test_a_held_command_answers_once_its_file_exists_and_others_at_once(self):
        db = tempfile.mkdtemp(prefix="cddb_db.")
        self.addCleanup(shutil.rmtree, db)
        release = os.path.join(db, "release")
        proc, port, log, work = start_server(db, "--release", "stat=" + release)
        self.addCleanup(shutil.rmtree, work)
        self.addCleanup(proc.wait, 10)
        self.addCleanup(proc.terminate)
        self.assertTrue(body_of(get(port, "cddb+query+0b00f002+2+150+15000+400")).startswith(b"202 "))
        with socket.create_connection(("127.0.0.1", port), timeout=30) as s:
            s.sendall(b"GET /~cddb/cddb.cgi?cmd=stat&%s&proto=4 HTTP/1.0\r\n\r\n" % HELLO.encode())
            deadline = time.monotonic() + 20
            while not any(b"cmd=stat" in line for line in open(log, "rb")):
                self.assertLess(time.monotonic(), deadline, "the request was never logged")
                time.sleep(0.02)
            s.settimeout(0.3)
            with self.assertRaises(socket.timeout):
                s.recv(1)
            open(release, "w").close()
            s.settimeout(30)
            self.assertTrue(s.recv(65536).startswith(b"HTTP/1.0 200 OK\r\n"))


class RefuseClientTest(ServerTestBase):
    options = ("--refuse-client",)

    def test_every_command_is_refused_as_the_public_service_refuses(self):
        for cmd in ["stat", "cddb+query+0b00f002+2+150+15000+400", "cddb+read+jazz+0b00f002"]:
            with self.subTest(cmd):
                response = get(self.port, cmd)
                self.assertTrue(response.startswith(b"HTTP/1.0 200 OK\r\n"), response)
                self.assertEqual(body_of(response), b"500 Unknown developer email\r\n")


class CharsetTest(unittest.TestCase):
    """The Japanese sample disc, as stored (UTF-8) and re-encoded for a Shift_JIS client."""

    def test_entry_bytes_follow_the_charset(self):
        samples = os.path.join(SOURCE_DIR, "samples", "cddb")
        title = "DTITLE=青空楽団 / 夏の記憶\r\n"
        for options, encoding in [((), "utf-8"), (("--charset", "shift_jis"), "shift_jis")]:
            with self.subTest(encoding=encoding):
                proc, port, _, work = start_server(samples, *options)
                try:
                    body = body_of(get(port, "cddb+read+misc+2603aa04"))
                    query = body_of(get(port, "cddb+query+2603aa04+4+150+17250+33980+52111+938"))
                finally:
                    proc.terminate()
                    proc.wait(10)
                    shutil.rmtree(work)
                self.assertIn(title.encode(encoding), body)
                self.assertEqual(query, "200 misc 2603aa04 青空楽団 / 夏の記憶\r\n".encode(encoding))


if __name__ == "__main__":
    unittest.main()
