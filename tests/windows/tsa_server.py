#!/usr/bin/env python3
"""An RFC 3161 time-stamp authority on the loopback, for the signing test: each POSTed query
is answered by `openssl ts -reply` with the test's own TSA certificate. It writes its port to
PORT_FILE, and ends after MAX_REQUESTS queries or MAX_SECONDS, whichever comes first.

Usage: tsa_server.py OPENSSL_TS_CONFIG WORK_DIR PORT_FILE [MAX_REQUESTS [MAX_SECONDS]]
"""
import http.server
import os
import subprocess
import sys
import time

config, work, port_file = sys.argv[1:4]
max_requests = int(sys.argv[4]) if len(sys.argv) > 4 else 20
max_seconds = float(sys.argv[5]) if len(sys.argv) > 5 else 300
served = 0


class TimeStampHandler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        global served
        served += 1
        length = int(self.headers.get("Content-Length", "0"))
        query = os.path.join(work, "query.tsq")
        reply = os.path.join(work, "reply.tsr")
        with open(query, "wb") as out:
            out.write(self.rfile.read(length))
        done = subprocess.run(["openssl", "ts", "-reply", "-config", config, "-queryfile", query,
                               "-out", reply], capture_output=True)
        if done.returncode != 0:
            sys.stderr.write(done.stderr.decode(errors="replace"))
            self.send_error(500, "openssl ts -reply failed")
            return
        with open(reply, "rb") as answer:
            body = answer.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/timestamp-reply")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), TimeStampHandler)
server.timeout = 0.5
with open(port_file + ".partial", "w") as out:
    out.write(str(server.server_address[1]))
os.rename(port_file + ".partial", port_file)
deadline = time.monotonic() + max_seconds
while served < max_requests and time.monotonic() < deadline:
    server.handle_request()
server.server_close()
