"""Serves the web build's folder to a browser the way a production host should: each file in its
pre-compressed form (FILE.br, FILE.gz beside it, made by scripts/web-build) when the browser accepts
that encoding, with the matching Content-Encoding, the file's own Content-Type and
Vary: Accept-Encoding; the plain file otherwise. Several downloads are served at once.
With BOARD (the board server's address, http://127.0.0.1:N) the site's own /board/ is passed on
to it, so the page reaches its board on its own origin.
Usage: web-serve.py PORT FOLDER [BOARD]   (PORT 0 picks a free one; the first line printed tells which)"""
import email.utils
import http.client
import http.server
import json
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
}
# What the pages may load and run, sent with every file (index.html sets the same in a meta tag,
# which cannot say frame-ancestors). The game's script is started from a blob: address and the
# WebAssembly is compiled by the page; the privacy page has its style inline.
CONTENT_SECURITY_POLICY = (
    "default-src 'self'; script-src 'self' blob: 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'; "
    "img-src 'self' data: blob:; media-src 'self' blob:; connect-src 'self'; worker-src 'self'; "
    "manifest-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"
)
# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings the Accept-Encoding header allows (a q of 0 refuses one)."""
    allowed = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q="):
            try:
                if float(q[2:]) == 0:
                    continue
            except ValueError:
                continue
        allowed.add(name.strip().lower())
    return allowed


# The board takes run files up to 1 MiB; anything much bigger is not passed on.
BOARD_MOST_BODY = 2 << 20
# Headers that belong to one connection, not to the request or answer passed on.
HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "transfer-encoding", "te", "trailer",
              "upgrade", "proxy-authorization", "proxy-authenticate"}


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    board = None  # (host, port) of the board server, when there is one

    def board_error(self, status, message):
        body = json.dumps({"error": message}).encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def pass_to_board(self):
        """Sends the request on to the board server and its answer back, as they are; the board
        learns the player's address from X-Forwarded-For."""
        if not self.board:
            self.board_error(502, "this site has no board")
            return
        length = self.headers.get("Content-Length")
        if self.headers.get("Transfer-Encoding"):
            self.board_error(411, "a run is sent with its length")
            return
        try:
            length = int(length or 0)
        except ValueError:
            self.board_error(400, "bad Content-Length")
            return
        if length < 0 or length > BOARD_MOST_BODY:
            self.close_connection = True
            self.board_error(413, "the run file is too big")
            return
        body = self.rfile.read(length) if length else None
        headers = {k: v for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP}
        forwarded = self.headers.get("X-Forwarded-For")
        headers["X-Forwarded-For"] = (forwarded + ", " if forwarded else "") + self.client_address[0]
        conn = http.client.HTTPConnection(*self.board, timeout=60)
        try:
            conn.request(self.command, self.path, body=body, headers=headers)
            answer = conn.getresponse()
            data = answer.read()
        except OSError:
            self.board_error(502, "the board does not answer")
            return
        finally:
            conn.close()
        self.send_response(answer.status)
        for k, v in answer.getheaders():
            if k.lower() not in HOP_BY_HOP and k.lower() != "content-length":
                self.send_header(k, v)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def is_board(self):
        return self.path.split("?", 1)[0].startswith("/board/")

    def do_GET(self):
        if self.is_board():
            return self.pass_to_board()
        return super().do_GET()

    def do_HEAD(self):
        if self.is_board():
            return self.pass_to_board()
        return super().do_HEAD()

    def do_POST(self):
        if self.is_board():
            return self.pass_to_board()
        self.send_error(405, "Method not allowed")

    def do_OPTIONS(self):
        if self.is_board():
            return self.pass_to_board()
        self.send_error(405, "Method not allowed")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        ctype = TYPES.get(os.path.splitext(path)[1], "application/octet-stream")
        encoding, body = None, path
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, ext in ENCODINGS:
            if name in allowed and os.path.isfile(path + ext):
                encoding, body = name, path + ext
                break
        f = open(body, "rb")
        try:
            st = os.fstat(f.fileno())
            since = self.headers.get("If-Modified-Since")
            if since:
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                    if int(st.st_mtime) <= when:
                        f.close()
                        self.send_response(304)
                        self.send_header("Vary", "Accept-Encoding")
                        self.end_headers()
                        return None
                except (TypeError, ValueError, OverflowError):
                    pass
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            if encoding:
                self.send_header("Content-Encoding", encoding)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Security-Policy", CONTENT_SECURITY_POLICY)
            self.send_header("Content-Length", str(st.st_size))
            self.send_header("Last-Modified", self.date_time_string(int(st.st_mtime)))
            # Always asked again, so a new build is picked up on the next load.
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    if len(sys.argv) > 3:
        board = urllib.parse.urlsplit(sys.argv[3])
        Handler.board = (board.hostname, board.port)
    handler = lambda *a, **k: Handler(*a, directory=folder, **k)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"Serving HTTP on 127.0.0.1 port {server.server_address[1]} "
              f"(http://127.0.0.1:{server.server_address[1]}/) ...", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
