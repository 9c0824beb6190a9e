#!/usr/bin/env python3
"""settings_e2e.py - The settings and the proxy as the real binary reads them.

`brisko --lookup` with no display, a virtual drive holding the sample disc
(BRISKO_DRIVES) and a settings path of its own (XDG_CONFIG_HOME), against
the local CDDB server (tools/cddb_server.py) and the test proxy
(tools/http_proxy.py) on loopback ports:

- a FIFO where the settings file belongs: Brisko must not wait for a writer;
  it runs to its end though nothing ever writes there, with one line naming
  the file, and looks the disc up with the defaults;
- a server on IPv6 loopback ([::1]) reached through the proxy that
  http_proxy names: the proxy must get the absolute URL with the address in
  brackets and the server's port, and the lookup must succeed through it;
- a proxy the settings file names with a port in its host: one line says
  no proxy is used, and none is, not even the one of http_proxy.

Every case compares the exit status, standard output and standard error
byte for byte, and the request lines the proxy and the server received.
The run's locale (--locale, C.UTF-8 by default) is Brisko's; under a
Shift_JIS locale the server answers in Shift_JIS.

Usage: settings_e2e.py --brisko PATH [--locale LOCALE] [unittest options]
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e_support import (CDDB_SERVER, RUN_S, SAMPLES, SOURCE_DIR, brisko_environment,  # noqa: E402
                         charset_options, locale_charset, logged_lines, request as logged_request, result_text,
                         start_listener)

HTTP_PROXY = os.path.join(SOURCE_DIR, "tools", "http_proxy.py")

BRISKO = None  # set by main
LOCALE = "C.UTF-8"  # set by main
CHARSET = "utf-8"  # that of LOCALE

HELLO = "hello=cli+box+Tavrel+1.15&proto=4"
SETTINGS = "[hello]\nuser=cli\nhost=box\n"
COMMANDS = ("stat", "cddb+query+1a033903+3+150+19157+40795+825", "cddb+read+folk+1a033903")
# "u" and "p w", as http_proxy carries them and as the proxy receives them.
PROXY_USERINFO = "u:p%20w"
PROXY_AUTHORIZATION = "Proxy-Authorization: Basic dTpwIHc="


def sample_text():
    return result_text("Harbour Lights", "The Brisko Ensemble", 13, 47,
                       ["Morning Tide", "Salt and Rope", "Lantern Walk"], "\n").encode(CHARSET)


class SettingsTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.mkdtemp(prefix="brisko-settings.")
        self.settings = os.path.join(self.work, "config", "brisko", "brisko.conf")
        os.makedirs(os.path.dirname(self.settings))
        # The CDDB servers alone, and every lookup asks them: with neither
        # HOME nor XDG_CACHE_HOME there is no cache.
        self.env = brisko_environment(LOCALE, XDG_CONFIG_HOME=os.path.join(self.work, "config"),
                                      BRISKO_SOURCES="cddb",
                                      BRISKO_DRIVES="D=" + os.path.join(SAMPLES, "discs", "sample.toc"))
        self.processes = []

    def tearDown(self):
        for process in self.processes:
            process.terminate()
            process.wait(10)
        shutil.rmtree(self.work)

    def start(self, name, script, options):
        process, port = start_listener(script, self.work, name, options)
        self.processes.append(process)
        return port

    def serve(self, host="127.0.0.1"):
        """The local CDDB server with the sample database on `host`: its port
        and the file its request lines go to."""
        log = os.path.join(self.work, "server.log")
        options = ["--db", os.path.join(SAMPLES, "cddb"), "--host", host, "--log", log] + charset_options(CHARSET)
        return self.start("cddb", CDDB_SERVER, options), log

    def proxy(self):
        log = os.path.join(self.work, "proxy.log")
        return self.start("proxy", HTTP_PROXY, ["--log", log]), log

    def lookup(self):
        """Runs brisko --lookup D:: status, output and error; the case fails
        when it still runs after RUN_S."""
        try:
            done = subprocess.run([BRISKO, "--lookup", "D:"], env=self.env, capture_output=True,
                                  timeout=RUN_S)
        except subprocess.TimeoutExpired as hung:
            self.fail("brisko still ran after %d s; it had written:\n%r\n%r"
                      % (RUN_S, hung.stdout, hung.stderr))
        return done.returncode, done.stdout, done.stderr

    def test_a_fifo_as_the_settings_file_starts_at_once_with_one_line(self):
        port, log = self.serve()
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % port
        with open(self.settings, "w") as f:
            f.write(SETTINGS)
        status, out, err = self.lookup()
        self.assertEqual((status, out, err), (0, sample_text(), b""))

        os.remove(self.settings)
        os.mkfifo(self.settings)
        # Nothing ever writes to the FIFO: a reader that opened it would wait
        # for ever, and the run would not end (lookup() fails it at RUN_S).
        status, out, err = self.lookup()
        self.assertEqual((status, out, err), (
            0, sample_text(),
            b"brisko: %s: not a regular file (a FIFO); using the defaults\n"
            % self.settings.encode()))
        # With the defaults the hello words are the login and host names:
        # the second lookup's lines differ from the first's only there.
        lines = logged_lines(log)
        self.assertEqual(lines[:3], [logged_request(c, HELLO) for c in COMMANDS])
        self.assertEqual(len(lines), 6)
        self.assertNotIn("hello=cli+box+", " ".join(lines[3:]))

    def test_an_ipv6_server_through_the_proxy(self):
        with open(self.settings, "w") as f:
            f.write(SETTINGS)
        server_port, server_log = self.serve("::1")
        proxy_port, proxy_log = self.proxy()
        self.env["BRISKO_SERVERS"] = "[::1]:%d" % server_port
        self.env["http_proxy"] = "http://%s@127.0.0.1:%d/" % (PROXY_USERINFO, proxy_port)
        status, out, err = self.lookup()
        self.assertEqual((status, out, err), (0, sample_text(), b""))
        url = "http://[::1]:%d/~cddb/cddb.cgi" % server_port
        expected = []
        for command in COMMANDS:
            expected += ["GET %s?cmd=%s&%s HTTP/1.0" % (url, command, HELLO), PROXY_AUTHORIZATION]
        self.assertEqual(logged_lines(proxy_log), expected)
        self.assertEqual(logged_lines(server_log), [logged_request(c, HELLO) for c in COMMANDS])

    def test_a_proxy_host_with_a_port_means_no_proxy(self):
        server_port, server_log = self.serve()
        proxy_port, proxy_log = self.proxy()
        with open(self.settings, "w") as f:
            f.write(SETTINGS + "[proxy]\nhost=127.0.0.1:%d\n" % proxy_port)
        self.env["BRISKO_SERVERS"] = "127.0.0.1:%d" % server_port
        self.env["http_proxy"] = "http://127.0.0.1:%d/" % proxy_port
        status, out, err = self.lookup()
        self.assertEqual((status, out, err), (
            0, sample_text(),
            b"brisko: %s: [proxy] host: expected a host name or address without a port (the "
            b"port goes in [proxy] port), not \"127.0.0.1:%d\"; using no proxy\n"
            % (self.settings.encode(), proxy_port)))
        self.assertEqual(logged_lines(proxy_log), [])
        self.assertEqual(logged_lines(server_log), [logged_request(c, HELLO) for c in COMMANDS])


def main():
    global BRISKO, LOCALE, CHARSET
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--brisko", required=True, help="the brisko binary")
    parser.add_argument("--locale", default=LOCALE, help="the locale Brisko runs under")
    args, rest = parser.parse_known_args()
    BRISKO = os.path.abspath(args.brisko)
    LOCALE = args.locale
    CHARSET = locale_charset(LOCALE)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
