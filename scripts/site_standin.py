#!/usr/bin/env python3
"""A local stand-in of the service's web site, for trying the application by hand.

It serves the site's five endpoints on 127.0.0.1 from a small scenario file, which it reads anew
at every request, so that editing the file (or passing another one) switches the state that the
application shows without a restart:

    /usr/bin/python3 scripts/site_standin.py scripts/site-scenarios/mod-update.json
    MURV_API_BASE=http://127.0.0.1:8765 scripts/run.sh

With --demo-game FOLDER it also writes a small World of Tanks folder (a Wine prefix with a drive,
the game root in its Games folder and the mod's configuration with an ingest key) and prints the
WINEPREFIX under which the application finds it.

The endpoints: GET /api/client-mod/latest, GET /api/client-mod/download,
GET /api/client-mod/updater/download, POST /api/client-mod/link-status and
POST /api/client-mod/stream-health; any other request answers 404.

Scenario keys (all optional):
  "offline": true      every connection is closed without an answer
  "latest":            {"version", "sizeLabel", "package": a .wotmod file} or null for 404; without
                       "package" a small stand-in package of that version is packed here
  "updater":           {"version", "executable": a file}; without "executable" the download
                       answers 404
  "link":              the link-status reply, e.g. {"linked": true, "modSeenSec": 12}
  "stream":            the stream-health reply, e.g. {"alarm": true, "onAir": 1, ...}
  "status":            {"<endpoint path>": status code} to answer an endpoint with an error
Paths in the scenario are relative to the scenario file.
"""

import argparse
import hashlib
import io
import json
import os
import pathlib
import sys
import threading
import zipfile
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LATEST = "/api/client-mod/latest"
DOWNLOAD = "/api/client-mod/download"
UPDATER_DOWNLOAD = "/api/client-mod/updater/download"
LINK_STATUS = "/api/client-mod/link-status"
STREAM_HEALTH = "/api/client-mod/stream-health"

# The port of the README's examples.
DEFAULT_PORT = 8765

DEMO_INGEST_KEY = "demo-ingest-key"


def pack_stand_in_package(version):
    """A .wotmod (a ZIP with every entry stored, meta.xml first) of the given version."""
    meta = (
        "<root>\n  <id>com.murv.client</id>\n  <version>%s</version>\n"
        "  <name>Murv</name>\n</root>\n" % version
    )
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("meta.xml", meta)
        archive.writestr("res/gui/murv/index.html", "<!doctype html><title>Murv</title>\n")
    return buffer.getvalue()


class Scenario:
    """The scenario file, read at every request; the packed packages are kept by version."""

    def __init__(self, path):
        self.path = pathlib.Path(path).resolve()
        self._packed = {}
        self._lock = threading.Lock()

    def read(self):
        with open(self.path, encoding="utf-8") as file:
            return json.load(file)

    def file_bytes(self, name):
        return (self.path.parent / name).read_bytes()

    def package(self, latest):
        if latest.get("package"):
            return self.file_bytes(latest["package"])
        version = str(latest.get("version", "0.3.0"))
        with self._lock:
            if version not in self._packed:
                self._packed[version] = pack_stand_in_package(version)
            return self._packed[version]

    def executable(self, updater):
        return self.file_bytes(updater["executable"]) if updater.get("executable") else None


def latest_record(scenario, data):
    latest = data["latest"]
    package = scenario.package(latest)
    record = {
        "version": latest.get("version", "0.3.0"),
        "sha256": hashlib.sha256(package).hexdigest(),
        "size": len(package),
        "sizeLabel": latest.get("sizeLabel"),
    }
    updater = data.get("updater")
    if updater is not None:
        executable = scenario.executable(updater)
        record["updater"] = {
            "version": updater.get("version"),
            # Without a file the offer still shows; only its download fails.
            "sha256": hashlib.sha256(executable).hexdigest() if executable else "0" * 64,
            "size": len(executable) if executable else 0,
        }
    return record


def make_handler(scenario):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *args):
            sys.stderr.write("site: %s %s\n" % (self.command, self.path))

        def answer(self, status, body=b"", content_type="application/json"):
            if isinstance(body, (dict, list)):
                body = json.dumps(body, ensure_ascii=False).encode("utf-8")
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def serve(self):
            length = int(self.headers.get("Content-Length") or 0)
            if length:
                self.rfile.read(length)
            try:
                data = scenario.read()
            except (OSError, ValueError) as error:
                sys.stderr.write("site: cannot read the scenario: %s\n" % error)
                self.answer(500)
                return
            if data.get("offline"):
                self.close_connection = True
                self.connection.close()
                return
            forced = data.get("status", {}).get(self.path)
            if forced:
                self.answer(int(forced))
                return
            self.answer_endpoint(data)

        def answer_endpoint(self, data):
            binary = "application/octet-stream"
            if self.path == LATEST and self.command == "GET":
                if data.get("latest") is None:
                    self.answer(404)
                else:
                    self.answer(200, latest_record(scenario, data))
            elif self.path == DOWNLOAD and self.command == "GET" and data.get("latest"):
                self.answer(200, scenario.package(data["latest"]), binary)
            elif self.path == UPDATER_DOWNLOAD and self.command == "GET" and data.get("updater"):
                executable = scenario.executable(data["updater"])
                if executable is None:
                    self.answer(404)
                else:
                    self.answer(200, executable, binary)
            elif self.path == LINK_STATUS and self.command == "POST":
                self.answer(200, data.get("link", {"linked": False}))
            elif self.path == STREAM_HEALTH and self.command == "POST":
                self.answer(200, data.get("stream", {}))
            else:
                self.answer(404)

        do_GET = serve
        do_POST = serve

    return Handler


def write_demo_game(folder):
    """A Wine prefix whose drive G: holds Games/World_of_Tanks_EU with the mod's configuration."""
    folder = pathlib.Path(folder).resolve()
    prefix = folder / "wine"
    game = prefix / "drive_g" / "Games" / "World_of_Tanks_EU"
    (prefix / "dosdevices").mkdir(parents=True, exist_ok=True)
    link = prefix / "dosdevices" / "g:"
    if not link.is_symlink():
        link.symlink_to("../drive_g")
    game.mkdir(parents=True, exist_ok=True)
    (game / "WorldOfTanks.exe").write_bytes(b"MZ")
    (game / "version.xml").write_text(
        "<version.xml>\n  <version> v.1.22.0.1 #1234</version>\n</version.xml>\n", "utf-8"
    )
    config = game / "mods" / "configs" / "murv" / "config.json"
    config.parent.mkdir(parents=True, exist_ok=True)
    if not config.exists():
        config.write_text(json.dumps({"ingestKey": DEMO_INGEST_KEY}) + "\n", "utf-8")
    return prefix


def main():
    # The help is this file's own description, the scenario keys included, as written above.
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("scenario", help="the scenario file (JSON)")
    parser.add_argument(
        "--port", type=int, default=DEFAULT_PORT,
        help="the port on 127.0.0.1 (default %d; 0 picks a free port)" % DEFAULT_PORT,
    )
    parser.add_argument("--demo-game", metavar="FOLDER", help="write a demo game folder there")
    args = parser.parse_args()

    scenario = Scenario(args.scenario)
    scenario.read()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(scenario))
    server.daemon_threads = True
    print("MURV_API_BASE=http://127.0.0.1:%d" % server.server_address[1], flush=True)
    if args.demo_game:
        print("WINEPREFIX=%s" % write_demo_game(args.demo_game), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
