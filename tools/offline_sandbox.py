#!/usr/bin/env python3
"""offline_sandbox.py - Run a command in a private network where CDDB host names lead to local servers.

The command runs in new network, mount and host-name namespaces (unshare; as
root, or through a user namespace otherwise). Inside, only the loopback
interface exists; a hosts file of our own is bind-mounted over /etc/hosts so
that the given names resolve to loopback addresses, and a local CDDB server
(tools/cddb_server.py) listens on port 80 of each address given with
--server. Nothing inside can reach any other network.

    offline_sandbox.py --check
        exit 0 when this machine allows the namespaces, else 1 and why.
    offline_sandbox.py [--name ADDRESS=HOST]... [--server "ADDRESS SERVER-OPTIONS"]...
                       [--hostname NAME] -- COMMAND [ARG]...
        run COMMAND inside; exit with its status.

Example: --name 127.0.0.1=www.gnudb.org --server "127.0.0.1 --db samples/cddb".
"""

import argparse
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "cddb_server.py")
INSIDE_FLAG = "--inside-namespaces"


def unshare_command():
    # As root the namespaces need no user namespace; otherwise one maps us to root in it.
    base = ["unshare", "--net", "--mount", "--uts", "--propagation", "private"]
    return base if os.geteuid() == 0 else base[:1] + ["--map-root-user"] + base[1:]


def namespaces_allowed():
    """(allowed, reason)."""
    try:
        done = subprocess.run(unshare_command() + ["true"], capture_output=True, text=True,
                              timeout=20)
    except FileNotFoundError:
        return False, "unshare is not installed"
    except subprocess.TimeoutExpired:
        return False, "unshare did not finish"
    if done.returncode != 0:
        return False, (done.stderr.strip() or "unshare failed with status %d" % done.returncode)
    return True, ""


def wait_for_port_file(path, proc, seconds=20):
    deadline = time.monotonic() + seconds
    while not os.path.exists(path):
        if proc.poll() is not None:
            raise RuntimeError("a local CDDB server ended at start-up")
        if time.monotonic() > deadline:
            raise RuntimeError("a local CDDB server did not start")
        time.sleep(0.02)


def inside(args):
    """Runs in the new namespaces: set up the network, start the servers, run the command."""
    work = tempfile.mkdtemp(prefix="brisko-sandbox.")
    hosts = os.path.join(work, "hosts")
    with open(hosts, "w") as f:
        f.write("127.0.0.1\tlocalhost\n::1\tlocalhost\n")
        for entry in args.name:
            address, _, host = entry.partition("=")
            f.write("%s\t%s\n" % (address, host))
    subprocess.run(["mount", "--bind", hosts, "/etc/hosts"], check=True)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    if args.hostname:
        subprocess.run(["hostname", args.hostname], check=True)

    servers = []
    child = None

    def stop(*_):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGHUP, stop)
    try:
        for i, server in enumerate(args.server):
            words = shlex.split(server)
            port_file = os.path.join(work, "port%d" % i)
            proc = subprocess.Popen([sys.executable, SERVER, "--host", words[0], "--port", "80",
                                     "--port-file", port_file] + words[1:])
            servers.append(proc)
            wait_for_port_file(port_file, proc)
        child = subprocess.Popen(args.command)
        return child.wait()
    except KeyboardInterrupt:
        return 130
    finally:
        for proc in ([child] if child else []) + servers:
            if proc.poll() is None:
                proc.terminate()
        for proc in ([child] if child else []) + servers:
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
        subprocess.run(["umount", "/etc/hosts"], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="only say whether namespaces work")
    parser.add_argument("--name", action="append", default=[], metavar="ADDRESS=HOST",
                        help="hosts-file line: HOST resolves to ADDRESS (a loopback address)")
    parser.add_argument("--server", action="append", default=[], metavar='"ADDRESS OPTIONS"',
                        help="run cddb_server.py on ADDRESS port 80 with OPTIONS")
    parser.add_argument("--hostname", help="host name inside")
    parser.add_argument(INSIDE_FLAG, dest="inside", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("command", nargs="*")
    args = parser.parse_args()

    for entry in args.name:
        address, sep, host = entry.partition("=")
        if not sep or not address.startswith("127.") or not host:
            parser.error("--name takes a loopback ADDRESS=HOST: %s" % entry)
    if args.check:
        allowed, reason = namespaces_allowed()
        if not allowed:
            print("private network namespaces are not allowed here: %s" % reason)
        return 0 if allowed else 1
    if not args.command:
        parser.error("no command given")
    if args.inside:
        return inside(args)
    allowed, reason = namespaces_allowed()
    if not allowed:
        print("private network namespaces are not allowed here: %s" % reason, file=sys.stderr)
        return 1
    argv = [sys.executable, os.path.abspath(__file__), INSIDE_FLAG]
    for entry in args.name:
        argv += ["--name", entry]
    for server in args.server:
        argv += ["--server", server]
    if args.hostname:
        argv += ["--hostname", args.hostname]
    proc = subprocess.Popen(unshare_command() + argv + ["--"] + args.command)
    # unshare execs the inner half, so a termination passed on reaches it, and it stops the rest.
    signal.signal(signal.SIGTERM, lambda *_: proc.terminate())
    try:
        return proc.wait()
    except KeyboardInterrupt:
        proc.terminate()
        return proc.wait()


if __name__ == "__main__":
    sys.exit(main())
