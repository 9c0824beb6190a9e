"""loopback_port.py - Runs a test server of tools/ until it is stopped, after
saying on which port it listens: written to --port-file when one is named
(whole, under another name first, so a reader never sees half a number),
printed otherwise."""

import os


def announce_and_serve(server, port_file):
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
