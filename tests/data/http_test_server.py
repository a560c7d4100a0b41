"""A small web server for the download tests, on 127.0.0.1.

Usage: http_test_server.py LOG [CERT KEY]
Prints the port on its first output line, then serves until killed. Each
request's path is appended to LOG. With CERT and KEY it speaks HTTPS.

Paths:
  /img/...            a 2x1 grey PGM image (any name, any query)
  /status/N           an error page with status N
  /empty              status 200 with an empty body
  /huge               announces 2 GiB and sends a few bytes
  /stall              sends one byte, then nothing for 30 seconds
  /redirect/N/PATH    N redirections, then PATH
  /to?URL             a redirection to URL
  /commands.vamo      a command file defining 'served'
"""
import http.server
import ssl
import sys
import time

IMAGE = b"P5\n2 1\n255\n\x07\x09"
COMMANDS = b"served :\n  status 42\n"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self, status, content, kind="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(content)))
        self.end_headers()
        self.wfile.write(content)

    def do_GET(self):
        with open(sys.argv[1], "a") as log:
            log.write(self.path + "\n")
        path = self.path
        if path.startswith("/img/"):
            self.body(200, IMAGE)
        elif path.startswith("/status/"):
            self.body(int(path.split("/")[2]), b"<html>error page</html>", "text/html")
        elif path == "/empty":
            self.body(200, b"")
        elif path == "/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(2 << 30))
            self.end_headers()
            self.wfile.write(b"x" * 1000)
            self.wfile.flush()
            self.close_connection = True
        elif path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", "100")
            self.end_headers()
            self.wfile.write(b"x")
            self.wfile.flush()
            time.sleep(30)
        elif path.startswith("/redirect/"):
            parts = path.split("/", 3)
            n = int(parts[2])
            target = "/redirect/%d/%s" % (n - 1, parts[3]) if n > 1 else "/" + parts[3]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith("/to?"):
            self.send_response(302)
            self.send_header("Location", path[4:])
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith("/commands.vamo"):
            self.body(200, COMMANDS, "text/plain")
        else:
            self.body(404, b"not found")


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 3:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
