"""A stand-in for the map service's REST interface, for tests on 127.0.0.1 only.

Usage: map_test_server.py <folder>. Listens on a free port, which it prints first as "port <n>",
then prints one line per request: "GET <path>", a tab, the User-Agent, and for each query parameter
a tab and "<name>=<value>" decoded. The reply is the file of the folder named after the kind of
request, the first of these that exists, else 404:
  map metadata (mapMetadata=1):  "metadata-<zl>", "metadata"
  imagery metadata:              "imagery-<zl>", "imagery"
  picture (fmt=png):             "picture"
Paths that begin with "/silent" are never answered. The server ends after five minutes at the
latest, so an interrupted test leaves nothing running.
"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

FOLDER = sys.argv[1]


def reply_names(path, query):
    zl = query.get("zl", "")
    if "/Imagery/Metadata/" in path:
        return [f"imagery-{zl}", "imagery"]
    if query.get("mapMetadata") == "1":
        return [f"metadata-{zl}", "metadata"]
    if query.get("fmt") == "png":
        return ["picture"]
    return []


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        pairs = urllib.parse.parse_qsl(url.query, keep_blank_values=True)
        line = "\t".join([f"GET {url.path}", self.headers.get("User-Agent", ""), *[f"{k}={v}" for k, v in pairs]])
        sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
        sys.stdout.flush()
        if url.path.startswith("/silent"):
            time.sleep(300)
            return
        for name in reply_names(url.path, dict(pairs)):
            path = os.path.join(FOLDER, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    body = f.read()
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)
                return
        self.send_error(404)

    def log_message(self, *args):
        pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(f"port {server.server_address[1]}", flush=True)
    threading.Timer(300, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
