"""http_proxy_test.py - The test proxy, spoken to over real loopback sockets.

A plain TCP listener stands in for the origin server and records what the
proxy forwards; the client side sends raw request bytes to the proxy.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest

SOURCE_DIR = os.environ.get(
    "BRISKO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
PROXY = os.path.join(SOURCE_DIR, "tools", "http_proxy.py")
ANSWER = b"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n210 fine\r\n.\r\n"


class Origin:
    """A loopback listener that records each request head and answers ANSWER."""

    def __init__(self, address="127.0.0.1"):
        self.sock = socket.socket(socket.AF_INET6 if ":" in address else socket.AF_INET)
        self.sock.bind((address, 0))
        self.sock.listen(8)
        self.port = self.sock.getsockname()[1]
        self.heads = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            with conn:
                head = b""
                while b"\r\n\r\n" not in head:
                    chunk = conn.recv(4096)
                    if not chunk:
                        break
                    head += chunk
                self.heads.append(head)
                conn.sendall(ANSWER)

    def close(self):
        self.sock.close()


def exchange(port, request):
    with socket.create_connection(("127.0.0.1", port), timeout=10) as s:
        s.sendall(request)
        data = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                return data
            data += chunk


class HttpProxyTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="http_proxy_test.")
        self.origin = Origin()
        self.log = os.path.join(self.work, "proxy.log")
        port_file = os.path.join(self.work, "port")
        self.proc = subprocess.Popen([sys.executable, PROXY, "--port", "0", "--port-file",
                                      port_file, "--log", self.log, "--route",
                                      "cddb.example.org=127.0.0.1:%d" % self.origin.port])
        deadline = time.monotonic() + 20
        while not os.path.exists(port_file):
            if self.proc.poll() is not None or time.monotonic() > deadline:
                self.proc.kill()
                raise RuntimeError("the proxy did not start")
            time.sleep(0.02)
        with open(port_file) as f:
            self.port = int(f.read())

    def tearDown(self):
        self.proc.terminate()
        self.proc.wait(10)
        self.origin.close()
        shutil.rmtree(self.work)

    def logged(self):
        with open(self.log, "rb") as f:
            return f.read().splitlines()

    def test_forwards_a_routed_get_and_logs_its_credentials(self):
        line = b"GET http://cddb.example.org/~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d HTTP/1.0"
        got = exchange(self.port, line + b"\r\nProxy-Authorization: Basic dTpw\r\n"
                       b"Host: cddb.example.org\r\n\r\n")
        self.assertEqual(got, ANSWER)
        self.assertEqual(self.origin.heads, [
            b"GET /~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d HTTP/1.0\r\n"
            b"Host: cddb.example.org\r\n\r\n"])
        self.assertEqual(self.logged(), [line, b"Proxy-Authorization: Basic dTpw"])

    def test_forwards_to_a_loopback_ipv6_origin_named_in_brackets(self):
        origin = Origin("::1")
        try:
            line = (b"GET http://[::1]:%d/~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d HTTP/1.0"
                    % origin.port)
            got = exchange(self.port, line + b"\r\nHost: [::1]:%d\r\n\r\n" % origin.port)
            self.assertEqual(got, ANSWER)
            self.assertEqual(origin.heads, [
                b"GET /~cddb/cddb.cgi?cmd=stat&hello=a+b+c+d HTTP/1.0\r\n"
                b"Host: [::1]:%d\r\n\r\n" % origin.port])
            self.assertEqual(self.logged(), [line])
        finally:
            origin.close()

    def test_tunnels_a_connect_and_logs_its_credentials(self):
        # The client's first bytes come in the same packet as its head, as a
        # TLS hello may: they must reach the origin all the same.
        line = b"CONNECT cddb.example.org:443 HTTP/1.1"
        got = exchange(self.port, line + b"\r\nHost: cddb.example.org:443\r\n"
                       b"Proxy-Authorization: Basic YWxpY2U6QHM7Y3IsdA==\r\n\r\n"
                       b"\x16\x03\x01 hello\r\n\r\n")
        self.assertEqual(got, b"HTTP/1.1 200 Connection established\r\n\r\n" + ANSWER)
        self.assertEqual(self.origin.heads, [b"\x16\x03\x01 hello\r\n\r\n"])
        self.assertEqual(self.logged(),
                         [line, b"Proxy-Authorization: Basic YWxpY2U6QHM7Y3IsdA=="])

    def test_tunnels_to_a_loopback_ipv6_origin_named_in_brackets(self):
        origin = Origin("::1")
        try:
            line = b"CONNECT [::1]:%d HTTP/1.1" % origin.port
            got = exchange(self.port, line + b"\r\n\r\nping\r\n\r\n")
            self.assertEqual(got, b"HTTP/1.1 200 Connection established\r\n\r\n" + ANSWER)
            self.assertEqual(origin.heads, [b"ping\r\n\r\n"])
        finally:
            origin.close()

    def test_refuses_a_tunnel_it_must_not_open(self):
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        closed_port = closed.getsockname()[1]
        closed.close()
        cases = [
            (b"CONNECT example.com:443 HTTP/1.1\r\n\r\n", b"HTTP/1.0 502 "),
            (b"CONNECT cddb.example.org HTTP/1.1\r\n\r\n", b"HTTP/1.0 400 "),
            (b"CONNECT cddb.example.org:x HTTP/1.1\r\n\r\n", b"HTTP/1.0 400 "),
            (b"CONNECT u@cddb.example.org:443 HTTP/1.1\r\n\r\n", b"HTTP/1.0 400 "),
            (b"CONNECT 127.0.0.1:%d HTTP/1.1\r\n\r\n" % closed_port, b"HTTP/1.0 502 "),
        ]
        for request, status in cases:
            with self.subTest(request=request):
                self.assertTrue(exchange(self.port, request).startswith(status))
        self.assertEqual(self.origin.heads, [])

    def test_refuses_what_it_must_not_forward(self):
        cases = [
            (b"GET http://example.com/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 502 "),
            (b"GET http://[2001:db8::1]:8880/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 502 "),
            (b"POST http://cddb.example.org/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 405 "),
            (b"GET /~cddb/cddb.cgi HTTP/1.0\r\n\r\n", b"HTTP/1.0 400 "),
            (b"GET http://[::1:8880/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 400 "),
            (b"GET http://127.0.0.1:99999/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 400 "),
            (b"GET http://127.0.0.1:x/ HTTP/1.0\r\n\r\n", b"HTTP/1.0 400 "),
        ]
        for request, status in cases:
            with self.subTest(request=request):
                self.assertTrue(exchange(self.port, request).startswith(status))
        self.assertEqual(self.origin.heads, [])
        self.assertEqual(self.logged(), [r.split(b"\r\n")[0] for r, _ in cases])


if __name__ == "__main__":
    unittest.main()
