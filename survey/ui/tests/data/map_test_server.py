"""A stand-in for the map service's REST interface, for tests on 127.0.0.1 only.

Usage: map_test_server.py <folder>. Runs the test web server (platform/tests/data/web_test_server.py:
port line, one line per request, "/silent" paths never answered, five-minute limit), but answers a
request with the folder's file named after the kind of request, the first of these that exists,
else 404:
  map metadata (mapMetadata=1):  "metadata-<zl>", "metadata"
  imagery metadata:              "imagery-<zl>", "imagery"
  picture (fmt=png):             "picture"
"""
import importlib.util
import os
import sys
import urllib.parse

sys.dont_write_bytecode = True  # leave no cache beside the shared server

_here = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "web_test_server", os.path.join(_here, "..", "..", "..", "..", "platform", "tests", "data", "web_test_server.py"))
web_test_server = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(web_test_server)


def reply_names(path, query):
    zl = query.get("zl", "")
    if "/Imagery/Metadata/" in path:
        return [f"imagery-{zl}", "imagery"]
    if query.get("mapMetadata") == "1":
        return [f"metadata-{zl}", "metadata"]
    if query.get("fmt") == "png":
        return ["picture"]
    return []


class MapHandler(web_test_server.Handler):
    def translate_path(self, path):
        url = urllib.parse.urlsplit(path)
        for name in reply_names(url.path, dict(urllib.parse.parse_qsl(url.query, keep_blank_values=True))):
            candidate = os.path.join(self.directory, name)
            if os.path.isfile(candidate):
                return candidate
        return os.path.join(self.directory, "no-such-reply")


if __name__ == "__main__":
    web_test_server.Handler = MapHandler
    web_test_server.main()
