#!/usr/bin/env python3
"""A lookup service for the tests: serves DIR/current.html for every GET, or misbehaves as
DIR/mode says (read at each request). Writes the port it listens on to DIR/port.

Modes: page, stall, close, 404, 500, 429, redirect, huge, nul.
"""

import http.server
import os
import sys
import time

DIR = sys.argv[1]


def read(name, default=b""):
    try:
        with open(os.path.join(DIR, name), "rb") as f:
            return f.read()
    except OSError:
        return default


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        with open(os.path.join(DIR, "requests.log"), "a") as log:
            log.write(self.path + " " + self.headers.get("User-Agent", "") + "\n")

    def send_body(self, status, body, headers=()):
        self.send_response(status)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        mode = read("mode", b"page").decode().strip()
        if mode == "stall":
            time.sleep(30)
        elif mode == "close":
            self.send_response(200)
            self.send_header("Content-Length", "5000")
            self.end_headers()
            self.wfile.write(b"<HTML><HEAD><TITLE>N0CALL-9 Location</TITLE>")
            self.wfile.flush()
            self.close_connection = True
        elif mode in ("404", "500"):
            self.send_body(int(mode), b"<HTML>error</HTML>")
        elif mode == "429":
            self.send_body(429, b"slow down", [("Retry-After", "7")])
        elif mode == "redirect":
            self.send_response(302)
            self.send_header("Location", self.path)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif mode == "huge":
            self.send_body(200, b"<HTML>" + b"x" * (10 * 1024 * 1024))
        elif mode == "nul":
            self.send_body(200, read("current.html") + b"\0\0binary")
        else:
            self.send_body(200, read("current.html"))


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
# A client that gives up on a stalled or cut answer is part of the test, not an error.
server.handle_error = lambda request, address: None
with open(os.path.join(DIR, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(DIR, "port.tmp"), os.path.join(DIR, "port"))
server.serve_forever()
