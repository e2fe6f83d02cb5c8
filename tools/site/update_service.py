"""Update manifest and files of the stand-in web site.

GET /update/<path> serves <data>/update/<path>: the manifest update.ini and
the files of a version. Failures are switched on per file, either by a file
beside it or by a query parameter of the same name:

    <name>.status    (?status=404)    answer with that status and an error page
    <name>.truncate  (?truncate=1)    announce the full length, send half, close
    <name>.corrupt   (?corrupt=1)     change the last byte (a wrong hash)
    <name>.delay     (?delay=2.5)     wait that many seconds before answering
    <name>.rate      (?rate=1000000)  send at most that many bytes a second
"""
import pathlib
import time
import urllib.parse

PREFIX = "/update/"
ERROR_PAGE = b"<html><body><h1>error</h1></body></html>"


def _switch(target, query, name):
    if name in query:
        return query[name][0]
    flag = target.with_name(target.name + "." + name)
    if flag.is_file():
        return flag.read_text().strip() or "1"
    return None


def serve(request):
    base = (pathlib.Path(request.options.data) / "update").resolve()
    target = (base / urllib.parse.unquote(request.path[len(PREFIX):])).resolve()
    if base not in target.parents or not target.is_file():
        return 404, {"Content-Type": "text/html"}, ERROR_PAGE
    query = urllib.parse.parse_qs(request.query)

    delay = _switch(target, query, "delay")
    if delay:
        time.sleep(float(delay))
    status = _switch(target, query, "status")
    if status and int(status) != 200:
        return int(status), {"Content-Type": "text/html"}, ERROR_PAGE

    body = target.read_bytes()
    headers = {"Content-Type": "application/octet-stream", "Cache-Control": "no-cache"}
    if _switch(target, query, "corrupt") and body:
        body = body[:-1] + bytes([body[-1] ^ 0xFF])
    if _switch(target, query, "truncate"):
        # The announced length is never reached; closing ends the answer early.
        headers["Content-Length"] = str(len(body))
        headers["Connection"] = "close"
        body = body[: len(body) // 2]
    rate = _switch(target, query, "rate")
    if rate:
        headers.setdefault("Content-Length", str(len(body)))
        return 200, headers, _throttled(body, float(rate))
    return 200, headers, body


def _throttled(body, rate):
    piece = 16384
    for start in range(0, len(body), piece):
        yield body[start:start + piece]
        time.sleep(piece / rate)


ROUTES = [("GET", PREFIX + "*", serve), ("HEAD", PREFIX + "*", serve)]
