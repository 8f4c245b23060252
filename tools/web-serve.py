#!/usr/bin/python3
"""web-serve.py DIR [--host HOST] [--port PORT] [--max-age SECONDS] — serves the web page in DIR
as static files.

Files the build precompressed (NAME.br, NAME.gz beside NAME) go out compressed to browsers that
take it (brotli first, then gzip), with Content-Encoding and Vary: Accept-Encoding; anything else
goes out as it is. Every answer says Cache-Control: no-cache, or max-age=SECONDS with --max-age
(to try the page against a host that lets browsers keep files).

127.0.0.1 by default: only this machine can reach it. Pass --host 0.0.0.0 to let a phone on the
same network play (see docs/web.md)."""
import argparse
import functools
import http.server
import os


def accepted_encodings(header):
    """The codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        name = fields[0].lower()
        quality = 1.0
        for f in fields[1:]:
            if f.startswith("q="):
                try:
                    quality = float(f[2:])
                except ValueError:
                    quality = 0.0
        if name and quality > 0:
            taken.add(name)
    return taken


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".html": "text/html; charset=utf-8",
    }

    quiet = False
    cache_control = "no-cache"

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            return super().send_head()
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        variants = [(coding, path + suffix) for coding, suffix in (("br", ".br"), ("gzip", ".gz"))]
        has_variants = any(os.path.isfile(p) for _, p in variants)
        for coding, compressed in variants:
            if coding in taken and os.path.isfile(compressed):
                return self.send_file(compressed, self.guess_type(path), coding)
        if has_variants:
            return self.send_file(path, self.guess_type(path), None)
        return super().send_head()

    def send_file(self, path, content_type, coding):
        try:
            f = open(path, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        if coding:
            self.send_header("Content-Encoding", coding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def end_headers(self):
        # By default always ask again: a rebuilt page must not be mixed with old files from the HTTP
        # cache (offline play is the service worker's job, not the HTTP cache's).
        self.send_header("Cache-Control", self.cache_control)
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serve the Scrapworks web page.")
    parser.add_argument("directory")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--max-age", type=int, default=None, help="Cache-Control: max-age instead of no-cache")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--log", help="append one line per request (method, path, coding) to this file")
    args = parser.parse_args()
    PageHandler.quiet = args.quiet
    if args.max_age is not None:
        PageHandler.cache_control = f"max-age={args.max_age}"
    if args.log:
        log = open(args.log, "a", buffering=1)
        original = PageHandler.send_head

        def logged(self):
            log.write(f"{self.command} {self.path}\n")
            return original(self)

        PageHandler.send_head = logged
    handler = functools.partial(PageHandler, directory=args.directory)
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        host, port = server.server_address[:2]
        print(f"Serving {args.directory} on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
