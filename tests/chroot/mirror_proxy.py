#!/usr/bin/env python3
"""A mirror of another name for the chroot tests: a reverse proxy on 127.0.0.1 that serves
/PREFIX/... from the upstream archive given for PREFIX, passing on the request's caching and
range headers and the answer's status and headers.

  mirror_proxy.py PORT_FILE PREFIX=URI [PREFIX=URI ...]

Writes the port it listens on into PORT_FILE, then serves until it is killed."""

import http.server
import os
import shutil
import sys
import urllib.error
import urllib.request

PASSED_ON = ("If-Modified-Since", "If-None-Match", "Range", "If-Range")
ANSWERED = ("Content-Type", "Content-Length", "Last-Modified", "ETag", "Content-Range",
            "Accept-Ranges")


class Handler(http.server.BaseHTTPRequestHandler):
    upstreams = {}

    def forward(self, body):
        prefix, _, rest = self.path.lstrip("/").partition("/")
        if prefix not in self.upstreams:
            self.send_error(404)
            return
        request = urllib.request.Request(self.upstreams[prefix] + rest, method=self.command,
                                         headers={h: self.headers[h] for h in PASSED_ON
                                                  if self.headers[h]})
        try:
            answer = urllib.request.urlopen(request, timeout=60)
        except urllib.error.HTTPError as error:
            answer = error
        with answer:
            self.send_response(answer.status)
            for h in ANSWERED:
                if answer.headers[h]:
                    self.send_header(h, answer.headers[h])
            self.end_headers()
            if body and answer.status not in (204, 304):
                shutil.copyfileobj(answer, self.wfile)

    def do_GET(self):
        self.forward(True)

    def do_HEAD(self):
        self.forward(False)

    def log_message(self, *args):
        pass


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    for pair in sys.argv[2:]:
        prefix, _, uri = pair.partition("=")
        Handler.upstreams[prefix] = uri.rstrip("/") + "/"
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    with open(sys.argv[1] + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(sys.argv[1] + ".tmp", sys.argv[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
