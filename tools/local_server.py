"""local_server.py - What the test servers of tools/ share: a threading TCP
server that appends the lines it is asked to log to a file, and the run
until stopped, after saying on which port it listens."""

import os
import socketserver
import threading


class LoggingServer(socketserver.ThreadingTCPServer):
    """A threading TCP server with an optional log file of received lines,
    each written whole, with its own line end, however many threads log."""

    allow_reuse_address = True
    daemon_threads = True

    def __init__(self, address, handler, log_path=None):
        super().__init__(address, handler)
        self.log_lock = threading.Lock()
        self.log_file = open(log_path, "ab") if log_path else None

    def log_lines(self, lines):
        if self.log_file is None:
            return
        with self.log_lock:
            for line in lines:
                self.log_file.write(line.rstrip(b"\r\n") + b"\n")
            self.log_file.flush()

    def server_close(self):
        super().server_close()
        if self.log_file is not None:
            self.log_file.close()


def announce_and_serve(server, port_file):
    """Serves until stopped, after writing the port to `port_file` (whole,
    under another name first, so a reader never sees half a number) or, with
    none named, printing it."""
    port = server.server_address[1]
    if port_file:
        partial = port_file + ".partial"
        with open(partial, "w") as f:
            f.write("%d\n" % port)
        os.replace(partial, port_file)
    else:
        print(port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0
