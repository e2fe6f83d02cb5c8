#!/usr/bin/env python3
"""The stand-in of the maker's web site, for tests and the local run.

Serves static pages from www/ and hands other requests to the services in
this folder: every module named *_service.py defines ROUTES, a list of
(method, path, handler) where handler(request) returns (status, headers, body).
Listens on 127.0.0.1 only.

    server.py [--port 8765] [--data DIR]
"""
import argparse
import importlib.util
import pathlib
import sys
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import urlsplit

HERE = pathlib.Path(__file__).resolve().parent


def origin_form(target):
    """The path and query of a request target. A client that goes through a
    proxy (as the end-to-end test sends Motavo's requests here) asks for the
    whole address; an HTTP/1.1 server accepts that form too."""
    if target.startswith(("http://", "https://")):
        parts = urlsplit(target)
        return (parts.path or "/") + ("?" + parts.query if parts.query else "")
    return target


class Request:
    def __init__(self, handler, body, options):
        self.method = handler.command
        target = origin_form(handler.path)
        self.path = target.split("?", 1)[0]
        self.query = target.split("?", 1)[1] if "?" in target else ""
        self.headers = handler.headers
        self.body = body
        self.options = options


def load_routes():
    routes = {}
    for path in sorted(HERE.glob("*_service.py")):
        found = importlib.util.spec_from_file_location(path.stem, path)
        module = importlib.util.module_from_spec(found)
        found.loader.exec_module(module)
        for method, route, handler in module.ROUTES:
            routes[(method, route)] = handler
    return routes


def make_handler(routes, options):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            # Request lines only: bodies may carry passwords and never reach the log.
            if not options.quiet:
                sys.stderr.write("site: %s %s\n" % (self.command, self.path.split("?", 1)[0]))

        def respond(self, status, headers, body):
            self.send_response(status)
            for name, value in headers.items():
                self.send_header(name, value)
            if "Content-Length" not in headers and body is not None:
                self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if body and self.command != "HEAD":
                if isinstance(body, (bytes, bytearray)):
                    self.wfile.write(body)
                    return
                # A service may answer in pieces (a slow answer); it then
                # sets Content-Length itself.
                for piece in body:
                    self.wfile.write(piece)
                    self.wfile.flush()

        def dispatch(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            request = Request(self, body, options)
            handler = routes.get((self.command, request.path)) or routes.get(("*", request.path))
            if handler is None:
                for (method, route), candidate in routes.items():
                    if route.endswith("/*") and request.path.startswith(route[:-1]) and method in (self.command, "*"):
                        handler = candidate
                        break
            if handler is not None:
                status, headers, body = handler(request)
                self.respond(status, headers, body)
                return
            self.serve_static(request.path)

        def serve_static(self, path):
            target = (HERE / "www" / path.lstrip("/")).resolve()
            if target.is_dir():
                target = target / "index.html"
            www = (HERE / "www").resolve()
            if www not in target.parents or not target.is_file():
                self.respond(404, {"Content-Type": "text/plain"}, b"not found")
                return
            kind = "text/html; charset=utf-8" if target.suffix in (".html", ".htm") else "application/octet-stream"
            self.respond(200, {"Content-Type": kind}, target.read_bytes())

        do_GET = do_POST = do_HEAD = dispatch

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8765)
    parser.add_argument("--data", default=str(HERE / "data"), help="folder of the services' data files")
    parser.add_argument("--quiet", action="store_true")
    options = parser.parse_args()
    options.data = pathlib.Path(options.data)
    server = ThreadingHTTPServer(("127.0.0.1", options.port), make_handler(load_routes(), options))
    print("site: listening on http://127.0.0.1:%d/" % server.server_port, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
