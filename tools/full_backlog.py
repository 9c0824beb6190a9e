#!/usr/bin/env python3
"""full_backlog.py - Run a command beside a TCP listener that drops every connection attempt.

    full_backlog.py --listen ADDRESS:PORT [--pending-file FILE] [--ended-file FILE]
                    -- COMMAND [ARG]...

Listens on ADDRESS:PORT with a backlog of 0, fills the accept queue with a
connection of its own and never accepts: Linux then drops every further
SYN, so a connect to the port waits as for a host behind a firewall that
drops packets (over two minutes, unless the client gives up sooner). Give
it a loopback address and a free port. With --pending-file it writes FILE as soon as a
connection attempt to the port is waiting (SYN-SENT in /proc/net/tcp), so
that a test knows when to act. With --ended-file it writes the command's
exit status and the moment it ended (time.monotonic(), the system's
monotonic clock, which another process can compare with its own) into
FILE. Exits with the command's status.
"""

import argparse
import os
import socket
import struct
import subprocess
import sys
import threading
import time


def queue_full(listener):
    # TCP_INFO of a listening socket: tcpi_unacked (offset 24) is the accept
    # queue's length, tcpi_sacked (offset 28) its limit; SYNs are dropped
    # once the length is above the limit.
    info = listener.getsockopt(socket.IPPROTO_TCP, socket.TCP_INFO, 104)
    length, limit = struct.unpack_from("II", info, 24)
    return length > limit


def full_listener(address, port):
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((address, port))
    listener.listen(0)
    fillers = []
    # While the queue has room a loopback handshake completes at once.
    while not queue_full(listener):
        filler = socket.create_connection((address, port), timeout=5)
        fillers.append(filler)
    return listener, fillers


def connect_pending(address, port):
    wanted = "%08X:%04X" % (struct.unpack("<I", socket.inet_aton(address))[0], port)
    with open("/proc/net/tcp") as table:
        next(table)
        for line in table:
            fields = line.split()
            if fields[2] == wanted and fields[3] == "02":  # SYN-SENT
                return True
    return False


def report_pending(address, port, path):
    while not connect_pending(address, port):
        time.sleep(0.01)
    with open(path + ".tmp", "w") as f:
        f.write("pending\n")
    os.rename(path + ".tmp", path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--listen", required=True, metavar="ADDRESS:PORT")
    parser.add_argument("--pending-file", help="written once a connect to the port waits")
    parser.add_argument("--ended-file", help="gets the command's status and the moment it ended")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    address, _, port = args.listen.rpartition(":")
    port = int(port)
    listener, fillers = full_listener(address, port)
    if args.pending_file:
        threading.Thread(target=report_pending, args=(address, port, args.pending_file),
                         daemon=True).start()
    try:
        status = subprocess.call(args.command)
        if args.ended_file:
            with open(args.ended_file, "w") as f:
                f.write("%d %.6f\n" % (status, time.monotonic()))
        return status
    finally:
        for s in fillers + [listener]:
            s.close()


if __name__ == "__main__":
    sys.exit(main())
