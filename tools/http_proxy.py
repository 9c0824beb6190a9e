#!/usr/bin/env python3
"""http_proxy.py - A small HTTP proxy for tests: forwards GET, tunnels CONNECT, logs what it got.

Accepts HTTP/1.0 and 1.1 GET requests whose target is an absolute URL
("GET http://HOST[:PORT]/PATH HTTP/1.0", an IPv6 HOST in brackets:
"http://[::1]:8880/PATH"), as a client sends them to a proxy, asks the
origin server for PATH over HTTP/1.0 with a Host line (the URL's host and
port as the URL writes them) and passes the answer back unchanged until the
origin closes. A CONNECT request ("CONNECT HOST:PORT HTTP/1.1", an IPv6
HOST in brackets), as a client sends one to reach an HTTPS server through
a proxy, gets "HTTP/1.1 200 Connection established" once the origin
accepts the connection, and from then on the bytes go both ways unchanged
(the TLS inside is the client's and the origin's) until either side
closes. Any other request, a malformed URL or port included, gets 400 (405
for another method).

It only ever connects to loopback: --route HOST=ADDRESS:PORT sends the
requests for HOST (as the URL names it, with any port; an IPv6 HOST with or
without brackets) to a loopback address and port, so that a client can ask
for the real server names while a local CDDB server (tools/cddb_server.py)
answers them; a URL whose host is itself a loopback address (127.0.0.1,
[::1], localhost) goes there, on the URL's port (80 when it names none);
every other host gets 502.

Options for tests: --port 0 picks a free port and --port-file names a file
that receives it once the proxy listens; --log names a file that receives,
for every request (a CONNECT too), its request line and then its
Proxy-Authorization header line when it has one, exactly as they arrived,
one per line.

Standard library only.
"""

import argparse
import ipaddress
import selectors
import socket
import socketserver
import sys
import urllib.parse

from local_server import LoggingServer, announce_and_serve

MAX_LINE = 8192
MAX_HEADER_LINES = 100


def is_loopback(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def parse_route(text):
    host, sep, target = text.partition("=")
    address, colon, port = target.rpartition(":")
    address = address.strip("[]")
    host = host.strip("[]")
    if not sep or not host or not colon or not port.isdigit() or not is_loopback(address):
        raise argparse.ArgumentTypeError("expected HOST=ADDRESS:PORT with a loopback ADDRESS")
    return host.lower(), (address, int(port))


class Handler(socketserver.StreamRequestHandler):
    timeout = 10
    # Unbuffered: the head is read byte by byte, so that nothing a client
    # sends behind a CONNECT head (its TLS hello) is left in a buffer the
    # tunnel never sees.
    rbufsize = 0

    def handle(self):
        try:
            request_line = self.rfile.readline(MAX_LINE + 1)
            if not request_line:
                return
            headers = []
            for _ in range(MAX_HEADER_LINES):
                line = self.rfile.readline(MAX_LINE + 1)
                if line in (b"\r\n", b"\n", b""):
                    break
                headers.append(line)
        except OSError:
            return
        authorization = [h for h in headers
                         if h.split(b":", 1)[0].strip().lower() == b"proxy-authorization"]
        self.server.log_lines([request_line] + authorization[:1])
        self.forward(request_line)

    def answer(self, status, reason):
        body = b"%d %s\r\n" % (status, reason)
        try:
            self.wfile.write(b"HTTP/1.0 %d %s\r\nContent-Type: text/plain\r\n"
                             b"Content-Length: %d\r\n\r\n%s" % (status, reason, len(body), body))
        except OSError:
            pass

    def forward(self, request_line):
        parts = request_line.decode("latin-1").rstrip("\r\n").split(" ")
        if len(parts) != 3 or not parts[2].startswith("HTTP/"):
            return self.answer(400, b"Bad Request")
        if parts[0] == "CONNECT":
            return self.tunnel(parts[1])
        if parts[0] != "GET":
            return self.answer(405, b"Method Not Allowed")
        try:
            url = urllib.parse.urlsplit(parts[1])
            port = url.port  # checked here: out of range, or not a number
        except ValueError:
            return self.answer(400, b"Bad Request")
        if url.scheme != "http" or not url.hostname:
            return self.answer(400, b"Bad Request")
        # An IPv6 hostname comes without its brackets.
        origin = self.origin_of(url.hostname, port or 80)
        if origin is None:
            return self.answer(502, b"Bad Gateway (only loopback origins)")
        path = url.path or "/"
        if url.query:
            path += "?" + url.query
        netloc = url.netloc.rpartition("@")[2]
        try:
            with socket.create_connection(origin, timeout=10) as upstream:
                upstream.sendall(b"GET %s HTTP/1.0\r\nHost: %s\r\n\r\n"
                                 % (path.encode("latin-1"), netloc.encode("latin-1")))
                while True:
                    chunk = upstream.recv(65536)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
        except OSError:
            self.answer(502, b"Bad Gateway")


    def origin_of(self, host, port):
        """Where a request for HOST (no brackets) on PORT goes, or None."""
        host = host.lower()
        origin = self.server.routes.get(host)
        if origin is None and is_loopback(host):
            origin = (host, port)
        return origin

    def tunnel(self, target):
        try:
            url = urllib.parse.urlsplit("//" + target)
            port = url.port
        except ValueError:
            return self.answer(400, b"Bad Request")
        if not url.hostname or port is None or url.netloc != target or "@" in target:
            return self.answer(400, b"Bad Request")
        origin = self.origin_of(url.hostname, port)
        if origin is None:
            return self.answer(502, b"Bad Gateway (only loopback origins)")
        try:
            upstream = socket.create_connection(origin, timeout=10)
        except OSError:
            return self.answer(502, b"Bad Gateway")
        with upstream:
            try:
                self.wfile.write(b"HTTP/1.1 200 Connection established\r\n\r\n")
                self.wfile.flush()
            except OSError:
                return
            self.relay(upstream)

    def relay(self, upstream):
        client = self.connection
        ends = {client: upstream, upstream: client}
        with selectors.DefaultSelector() as selector:
            for sock in ends:
                sock.settimeout(None)
                selector.register(sock, selectors.EVENT_READ)
            open_ends = 2
            while open_ends:
                events = selector.select(timeout=30)
                if not events:
                    return
                for key, _ in events:
                    try:
                        chunk = key.fileobj.recv(65536)
                    except OSError:
                        return
                    peer = ends[key.fileobj]
                    if not chunk:
                        # One side is done sending: pass the end on.
                        selector.unregister(key.fileobj)
                        open_ends -= 1
                        try:
                            peer.shutdown(socket.SHUT_WR)
                        except OSError:
                            pass
                        continue
                    try:
                        peer.sendall(chunk)
                    except OSError:
                        return


class Proxy(LoggingServer):
    def __init__(self, address, routes, log_path=None):
        family = socket.AF_INET6 if ":" in address[0] else socket.AF_INET
        self.address_family = family
        super().__init__(address, Handler, log_path)
        self.routes = routes


def main(argv=None):
    parser = argparse.ArgumentParser(description="HTTP proxy for tests: forwards GET to loopback.")
    parser.add_argument("--host", default="127.0.0.1", help="address to bind (default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port to bind (0: a free one)")
    parser.add_argument("--port-file", help="write the bound port to this file")
    parser.add_argument("--log", help="append every request line (and Proxy-Authorization) here")
    parser.add_argument("--route", action="append", type=parse_route, default=[],
                        metavar="HOST=ADDRESS:PORT",
                        help="send requests for HOST to this loopback address and port")
    args = parser.parse_args(argv)
    if not is_loopback(args.host):
        parser.error("--host must be a loopback address")

    proxy = Proxy((args.host, args.port), dict(args.route), args.log)
    return announce_and_serve(proxy, args.port_file)


if __name__ == "__main__":
    sys.exit(main())
