#!/usr/bin/env python3
"""winhttp_wine_test.py - Runs the WinHTTP transport's test binary under
Wine against the local MusicBrainz service.

Starts tools/musicbrainz_server.py on a free loopback port with a
certificate made for this run (in a temporary folder, removed after), with
the answers the test asks for: "busy" 503, "held" held, "away" a redirect
to http, "along" and "beside" redirects by a path from the root and one
beside the request's; and tools/http_proxy.py, which logs what it is asked (a CONNECT
it tunnels). Then runs TEST (a Windows program) through RUNNER (scripts/wine-run)
with the server named in BRISKO_MB_TEST_URL, BRISKO_MB_TEST_CERT,
BRISKO_MB_TEST_LOG and BRISKO_MB_TEST_FIXTURE (Windows paths) and the proxy
in BRISKO_MB_TEST_PROXY and BRISKO_MB_TEST_PROXY_LOG: first its
WinHttpUntrusted tests, then, with the server's certificate among the
current user's roots of the Wine prefix (TRUST, wine_trusted_root), the
others; the certificate is taken out again on every way out. Wine reads the
root store once per process, hence the separate runs. Ends with the
failing run's status, 0 when both pass. Each program has RUN_CEILING
seconds: one that hangs is killed and counts as failed, so that the
certificate and the temporary folder still go (CMakeLists.txt gives the
test a TIMEOUT above the sum).

usage: winhttp_wine_test.py SOURCE_DIR RUNNER TRUST TEST
"""

import os
import subprocess
import sys
import tempfile
import time

# Seconds each Windows program may take (a loaded 2-core machine, Wine
# starting); far above what a run needs.
RUN_CEILING = 300


def windows_path(path):
    """The path as a Windows program under Wine names it (drive Z: is /)."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def start(command, port_file):
    """Starts a local server and waits for its port; (process, port), or
    (process, None) when it did not start."""
    process = subprocess.Popen(command)
    end = time.monotonic() + 120
    while not os.path.exists(port_file):
        if process.poll() is not None or time.monotonic() > end:
            return process, None
        time.sleep(0.05)
    with open(port_file) as f:
        return process, int(f.read())


def run(command, env):
    """Runs a program through the runner; its status, or 1 when it did not
    end within RUN_CEILING seconds (it is killed then)."""
    try:
        return subprocess.call(command, env=env, timeout=RUN_CEILING)
    except subprocess.TimeoutExpired:
        sys.stderr.write("%s did not end within %d s\n" % (" ".join(command), RUN_CEILING))
        return 1


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    source_dir, runner, trust, test = argv[1:]
    fixtures = os.path.join(source_dir, "samples", "musicbrainz")
    with tempfile.TemporaryDirectory(prefix="winhttp_wine_test") as tmp:
        port_file = os.path.join(tmp, "port")
        log = os.path.join(tmp, "requests.log")
        tools = os.path.join(source_dir, "tools")
        server, port = start(
            [sys.executable, os.path.join(tools, "musicbrainz_server.py"),
             "--fixtures", fixtures, "--tls-dir", os.path.join(tmp, "tls"), "--log", log,
             "--port-file", port_file, "--answer", "busy=503", "--answer", "held=hold",
             "--answer", "away=redirect:http://127.0.0.1:9/ws/2/discid/x",
             "--answer", "along=redirect:/ws/2/discid/_QP7WfNBD95JYTkFYuJqI4Vf5f0-",
             "--answer", "beside=redirect:_QP7WfNBD95JYTkFYuJqI4Vf5f0-?fmt=json"], port_file)
        proxy_log = os.path.join(tmp, "proxy.log")
        proxy, proxy_port = start(
            [sys.executable, os.path.join(tools, "http_proxy.py"), "--log", proxy_log,
             "--port-file", os.path.join(tmp, "proxy_port")], os.path.join(tmp, "proxy_port"))
        try:
            if port is None or proxy_port is None:
                sys.stderr.write("the local MusicBrainz service or the proxy did not start\n")
                return 1
            env = dict(os.environ)
            env.update({
                # The certificate names 127.0.0.1 as well, but Wine checks
                # only the DNS names of a certificate.
                "BRISKO_MB_TEST_URL": "https://localhost:%d" % port,
                "BRISKO_MB_TEST_CERT": windows_path(os.path.join(tmp, "tls", "cert.pem")),
                "BRISKO_MB_TEST_LOG": windows_path(log),
                "BRISKO_MB_TEST_FIXTURE": windows_path(os.path.join(fixtures, "_QP7WfNBD95JYTkFYuJqI4Vf5f0-.json")),
                "BRISKO_MB_TEST_PROXY": "http://127.0.0.1:%d" % proxy_port,
                "BRISKO_MB_TEST_PROXY_LOG": windows_path(proxy_log),
            })
            # No proxy of the machine between the test and loopback.
            for name in ("https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"):
                env.pop(name, None)
            cert = env["BRISKO_MB_TEST_CERT"]
            status = run([runner, test, "--gtest_filter=WinHttpUntrusted.*"], env)
            if status != 0:
                return status
            # An add killed half way may have put the certificate in
            # already: it is taken out whatever the add's outcome.
            try:
                if run([runner, trust, "add", cert], env) != 0:
                    sys.stderr.write("could not trust the server's certificate\n")
                    return 1
                return run([runner, test, "--gtest_filter=-WinHttpUntrusted.*"], env)
            finally:
                if run([runner, trust, "remove", cert], env) != 0:
                    sys.stderr.write("could not take the server's certificate out again\n")
        finally:
            for process in (server, proxy):
                process.terminate()
                process.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv))
