"""musicbrainz_server_test.py - The local MusicBrainz service, spoken to over
real TLS on loopback with Python's own HTTPS client."""

import http.client
import json
import os
import shutil
import socket
import ssl
import subprocess
import sys
import tempfile
import time
import unittest

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SERVER = os.path.join(SOURCE_DIR, "tools", "musicbrainz_server.py")
SAMPLES = os.path.join(SOURCE_DIR, "samples", "musicbrainz")
SAMPLE_ID = "_QP7WfNBD95JYTkFYuJqI4Vf5f0-"


class Server:
    """The server as a child process over the sample answers."""

    def __init__(self, *options, fixtures=SAMPLES):
        self.work = tempfile.mkdtemp(prefix="musicbrainz_server_test.")
        port_file = os.path.join(self.work, "port")
        self.log = os.path.join(self.work, "requests.log")
        self.tls = os.path.join(self.work, "tls")
        self.proc = subprocess.Popen([sys.executable, SERVER, "--fixtures", fixtures, "--tls-dir", self.tls,
                                      "--port-file", port_file, "--log", self.log, *options])
        deadline = time.monotonic() + 60
        while not os.path.exists(port_file):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise RuntimeError("the server did not start")
            time.sleep(0.02)
        with open(port_file) as f:
            self.port = int(f.read())

    def context(self):
        return ssl.create_default_context(cafile=os.path.join(self.tls, "cert.pem"))

    def get(self, path, headers=None, host="127.0.0.1"):
        connection = http.client.HTTPSConnection(host, self.port, context=self.context(), timeout=30)
        try:
            connection.request("GET", path, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def log_lines(self):
        with open(self.log, encoding="latin-1") as f:
            return f.read().splitlines()

    def stop(self):
        self.proc.terminate()
        self.proc.wait(timeout=30)
        shutil.rmtree(self.work, ignore_errors=True)


class MusicBrainzServerTest(unittest.TestCase):
    def setUp(self):
        self.server = None

    def tearDown(self):
        if self.server:
            self.server.stop()

    def start(self, *options, **kwargs):
        self.server = Server(*options, **kwargs)
        return self.server

    def test_serves_the_fixture_of_the_disc_id_whatever_the_query(self):
        server = self.start()
        status, headers, body = server.get(
            "/ws/2/discid/%s?toc=1+3+62036+150+19157+40795&fmt=json" % SAMPLE_ID,
            {"User-Agent": "Test/1 ( x )", "Accept": "application/json"})
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "application/json; charset=utf-8")
        with open(os.path.join(SAMPLES, SAMPLE_ID + ".json"), "rb") as f:
            self.assertEqual(body, f.read())
        lines = server.log_lines()
        self.assertEqual(lines[0], "GET /ws/2/discid/%s?toc=1+3+62036+150+19157+40795&fmt=json HTTP/1.1" % SAMPLE_ID)
        self.assertIn("User-Agent: Test/1 ( x )", lines)
        self.assertIn("Accept: application/json", lines)

    def test_answers_404_for_an_unknown_disc_and_400_for_another_path(self):
        server = self.start()
        status, _, body = server.get("/ws/2/discid/NoSuchDisc0000000000000000-?fmt=json")
        self.assertEqual(status, 404)
        self.assertEqual(json.loads(body)["error"], "Not Found")
        self.assertEqual(server.get("/ws/2/release/abc")[0], 400)
        self.assertEqual(server.get("/ws/2/discid/../../etc/passwd")[0], 400)

    def test_answers_a_status_on_demand(self):
        server = self.start("--answer", "%s=503" % SAMPLE_ID, "--answer", "*=500")
        self.assertEqual(server.get("/ws/2/discid/%s" % SAMPLE_ID)[0], 503)
        self.assertEqual(server.get("/ws/2/discid/other")[0], 500)

    def test_redirects_on_demand(self):
        server = self.start("--answer", "x=redirect:http://example.invalid/y")
        status, headers, _ = server.get("/ws/2/discid/x")
        self.assertEqual(status, 301)
        self.assertEqual(headers["Location"], "http://example.invalid/y")

    def test_holds_an_answer_until_the_client_goes(self):
        server = self.start("--answer", "*=hold")
        raw = socket.create_connection(("127.0.0.1", server.port), timeout=30)
        with server.context().wrap_socket(raw, server_hostname="127.0.0.1") as s:
            s.sendall(b"GET /ws/2/discid/x HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            s.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                s.recv(1)
        # The held connection is gone; the server still answers others.
        self.assertEqual(server.get("/ws/2/release/abc")[0], 400)

    def test_answers_after_a_file_exists(self):
        release = os.path.join(tempfile.mkdtemp(prefix="musicbrainz_release."), "go")
        self.addCleanup(shutil.rmtree, os.path.dirname(release))
        server = self.start("--answer", "%s=after:%s" % (SAMPLE_ID, release))
        raw = socket.create_connection(("127.0.0.1", server.port), timeout=30)
        with server.context().wrap_socket(raw, server_hostname="127.0.0.1") as s:
            s.sendall(b"GET /ws/2/discid/%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % SAMPLE_ID.encode())
            s.settimeout(0.5)
            with self.assertRaises(socket.timeout):
                s.recv(1)
            open(release, "w").close()
            s.settimeout(30)
            self.assertTrue(s.recv(65536).startswith(b"HTTP/1.1 200 "))

    def test_the_certificate_is_made_at_start_for_loopback_names_only(self):
        server = self.start()
        with open(os.path.join(server.tls, "cert.pem")) as f:
            self.assertIn("BEGIN CERTIFICATE", f.read())
        self.assertEqual(server.get("/ws/2/discid/x", host="localhost")[0], 404)
        # A client that trusts only the system's store refuses it.
        with self.assertRaises(ssl.SSLCertVerificationError):
            connection = http.client.HTTPSConnection("127.0.0.1", server.port, timeout=30,
                                                     context=ssl.create_default_context())
            try:
                connection.request("GET", "/ws/2/discid/x")
            finally:
                connection.close()

    def test_refuses_a_malformed_answer_option(self):
        for option in ("x", "x=", "=503", "x=999", "x=later"):
            with self.subTest(option=option):
                result = subprocess.run([sys.executable, SERVER, "--fixtures", SAMPLES, "--tls-dir", "/nonexistent",
                                         "--answer", option], capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 2)
                self.assertIn("--answer", result.stderr)


if __name__ == "__main__":
    unittest.main()
