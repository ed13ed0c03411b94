#!/usr/bin/env python3
"""A small HTTP server for the download tests that misbehaves on request.

The path picks the behaviour; a query string (a test's tag) is ignored:
  /full/N          200, Content-Length N, N bytes
  /cacheable/N     as /full/N, and caches may keep it for an hour
  /cut/N/M         200, Content-Length N, M bytes, then the connection closes
  /nolength/N      200, no Content-Length, N bytes, then the connection closes
  /status/C/N      status C, Content-Length N, N bytes
  /badlength/N     200, "Content-Length: many", N bytes
  /slow/N          200, Content-Length N, a few bytes at a time until the
                   client goes away
  /silent          no answer at all until the client goes away
  /auth/N          401 with a Basic challenge unless the request carries
                   credentials, then as /full/N
  /expad.gif       200, a 120 x 30 GIF coloured red 0, green 128, blue 255
                   (the program's banner)
Byte i of every body is i % 251.

Every request is appended to the log file as lines: "> " and the request
line, "H: " and each header as received, "B: " and the body in hex when it has
one. A slow or cut body that ended adds "E: <target> closed after <n> bytes";
a silent request whose client went away adds "E: <target> closed".
Each request's lines are written at once.

The server listens on 127.0.0.1 (port 80 unless --port) and creates the
--ready file once it listens; it exits with status 2 and says so when the port
is taken.
"""

import argparse
import http.server
import sys
import threading
import time


def body(n):
    return bytes(i % 251 for i in range(n))


def banner_gif(width, height):
    """A GIF of one colour (red 0, green 128, blue 255). Its LZW data is the
    plainest there is: a clear code before every two pixels, so that every
    code is 3 bits wide."""
    codes = []
    for i in range(0, width * height, 2):
        codes += [4] + [0] * min(2, width * height - i)
    codes.append(5)
    bits = value = 0
    data = bytearray()
    for code in codes:
        value |= code << bits
        bits += 3
        while bits >= 8:
            data.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        data.append(value)
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255]
                      for i in range(0, len(data), 255))
    size = bytes([width & 0xFF, width >> 8, height & 0xFF, height >> 8])
    return (b"GIF89a" + size + b"\x80\x00\x00" + bytes([0, 128, 255, 255, 255, 255]) +
            b",\x00\x00\x00\x00" + size + b"\x00\x02" + blocks + b"\x00;")


BANNER = banner_gif(120, 30)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, fmt, *args):
        pass

    def record(self, lines):
        with self.server.log_lock, open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write("".join(line + "\n" for line in lines))

    def record_request(self, payload):
        lines = ["> " + self.requestline]
        lines += ["H: %s: %s" % (k, v) for k, v in self.headers.items()]
        if payload:
            lines.append("B: " + payload.hex())
        self.record(lines)

    def do_GET(self):
        self.handle_request(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.handle_request(self.rfile.read(length))

    def handle_request(self, payload):
        self.record_request(payload)
        parts = self.path.split("?")[0].strip("/").split("/")
        kind, args = parts[0], [int(p) for p in parts[1:] if p.isdigit()]
        if kind == "expad.gif":
            self.send_response(200)
            self.send_header("Content-Type", "image/gif")
            self.send_header("Content-Length", str(len(BANNER)))
            self.end_headers()
            self.wfile.write(BANNER)
            self.close_connection = True
        elif kind == "full":
            self.reply(200, args[0], args[0])
        elif kind == "cacheable":
            self.reply(200, args[0], args[0], cacheable=True)
        elif kind == "cut":
            self.reply(200, args[0], args[1], log_end=True)
        elif kind == "nolength":
            self.reply(200, None, args[0])
        elif kind == "status":
            self.reply(args[0], args[1], args[1])
        elif kind == "badlength":
            self.reply(200, "many", args[0])
        elif kind == "slow":
            self.reply(200, args[0], args[0], drip=True, log_end=True)
        elif kind == "silent":
            try:
                while self.rfile.read(1):
                    pass
            except (ConnectionResetError, OSError):
                pass
            self.record(["E: %s closed" % self.path])
            self.close_connection = True
        elif kind == "auth":
            if "Authorization" in self.headers:
                self.reply(200, args[0], args[0])
            else:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="kavora"')
                self.send_header("Content-Length", "0")
                self.end_headers()
        else:
            self.reply(404, 0, 0)

    def reply(self, status, length, count, drip=False, log_end=False, cacheable=False):
        self.send_response(status)
        self.send_header("Content-Type", "application/octet-stream")
        if length is not None:
            self.send_header("Content-Length", str(length))
        if cacheable:
            self.send_header("Cache-Control", "max-age=3600")
            self.send_header("Last-Modified", "Tue, 01 Dec 2020 16:00:00 GMT")
        self.end_headers()
        data = body(count)
        sent = 0
        try:
            if drip:
                while sent < len(data):
                    self.wfile.write(data[sent : sent + 50])
                    self.wfile.flush()
                    sent = min(sent + 50, len(data))
                    time.sleep(0.02)  # the drip's pace, not a synchronisation
            else:
                self.wfile.write(data)
                self.wfile.flush()
                sent = len(data)
        except (BrokenPipeError, ConnectionResetError):
            pass
        if log_end:
            self.record(["E: %s closed after %d bytes" % (self.path, sent)])
        self.close_connection = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready", required=True)
    options = parser.parse_args()
    http.server.ThreadingHTTPServer.allow_reuse_address = True
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), Handler)
    except OSError as error:
        print("http_test_server: port %d on 127.0.0.1 is taken: %s" % (options.port, error),
              file=sys.stderr)
        sys.exit(2)
    server.daemon_threads = True
    server.log_path = options.log
    server.log_lock = threading.Lock()
    open(options.log, "w").close()
    open(options.ready, "w").close()
    server.serve_forever()


if __name__ == "__main__":
    main()
