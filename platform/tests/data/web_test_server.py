"""A web server for tests on 127.0.0.1 only.

Usage: web_test_server.py <folder>. Serves the files of the folder (with their modification time
as Last-Modified) on a free port, which it prints first as "port <n>". Then it prints one line per
request: "GET <path>", a tab, the User-Agent, and for each query parameter a tab and
"<name>=<value>" decoded (UTF-8). Paths that begin with "/silent" are never answered, "/closed" are
closed without a reply, and "/status/<n>" are answered with that HTTP status. The server ends after
five minutes at the latest, so an interrupted test leaves nothing running.
"""
import functools
import http.server
import sys
import threading
import time
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        fields = [f"{k}={v}" for k, v in urllib.parse.parse_qsl(url.query, keep_blank_values=True)]
        line = "\t".join([f"GET {url.path}", self.headers.get("User-Agent", ""), *fields])
        sys.stdout.buffer.write(line.encode("utf-8") + b"\n")
        sys.stdout.flush()
        if url.path.startswith("/silent"):
            time.sleep(300)
            return
        if url.path.startswith("/closed"):
            self.close_connection = True
            return
        if url.path.startswith("/status/"):
            self.send_error(int(url.path.split("/")[2]))
            return
        super().do_GET()

    def log_message(self, *args):
        pass


def main():
    handler = functools.partial(Handler, directory=sys.argv[1])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print(f"port {server.server_address[1]}", flush=True)
    threading.Timer(300, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
