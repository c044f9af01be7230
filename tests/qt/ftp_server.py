#!/usr/bin/env python3
"""A pyftpdlib server for the FTP tests: one user with a home folder of the test's own, on a
loopback port (0: any free one). Prints "PORT <n>" once it listens, then serves until killed.
Every command it receives is appended to --log, one per line."""
import argparse
import logging
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, default=0)
    p.add_argument("--home", required=True)
    p.add_argument("--user", default="pilot")
    p.add_argument("--password", default="secret")
    p.add_argument("--log", required=True)
    p.add_argument("--refuse-stor", action="store_true", help="answer every upload with 552")
    p.add_argument("--slow-ms", type=int, default=0,
                   help="hold every MKD and STOR this long first, so the client sees it running")
    p.add_argument("--cert", help="PEM with key and certificate: FTP with explicit TLS, required")
    a = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(a.user, a.password, a.home, perm="elradfmwMT")
    base = FTPHandler
    if a.cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler

    log = open(a.log, "a", buffering=1)

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            log.write(line + "\n")
            if a.slow_ms and cmd in ("MKD", "STOR"):
                time.sleep(a.slow_ms / 1000)
            return super().pre_process_command(line, cmd, arg)

        def ftp_STOR(self, file, mode="w"):
            if a.refuse_stor:
                self.respond("552 Disk full.")
                return
            return super().ftp_STOR(file, mode)

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    # A refused login is answered at once; the 3 s a public server waits only slows the tests.
    Handler.auth_failed_timeout = 0
    if a.cert:
        Handler.certfile = a.cert
        Handler.tls_control_required = True
        Handler.tls_data_required = True
    logging.basicConfig(level=logging.WARNING)
    server = FTPServer(("127.0.0.1", a.port), Handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    sys.exit(main())
