#!/usr/bin/python3
"""The local stand-in of the site answers its five endpoints as each scenario file says.

Every scenario in scripts/site-scenarios/ is served by the real script on a free port and asked
over HTTP; a few scenarios written in a temporary folder cover the keys that the shipped ones do
not use (a package file, an executable file, forced statuses) and the switch of state by
rewriting the file while the stand-in runs.
"""

import hashlib
import http.client
import io
import json
import os
import pathlib
import select
import subprocess
import sys
import tempfile
import unittest
import zipfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "site_standin.py"
SCENARIOS = sorted((ROOT / "scripts" / "site-scenarios").glob("*.json"))

LATEST = "/api/client-mod/latest"
DOWNLOAD = "/api/client-mod/download"
UPDATER_DOWNLOAD = "/api/client-mod/updater/download"
LINK_STATUS = "/api/client-mod/link-status"
STREAM_HEALTH = "/api/client-mod/stream-health"
ENDPOINTS = [
    ("GET", LATEST),
    ("GET", DOWNLOAD),
    ("GET", UPDATER_DOWNLOAD),
    ("POST", LINK_STATUS),
    ("POST", STREAM_HEALTH),
]
DOCUMENTED_KEYS = ["offline", "latest", "updater", "link", "stream", "status"]

# Only a bound against a hang of the script or of a request; nothing here is timed.
HANG_BOUND_SECONDS = 60

# What StandIn.ask gives for a connection that the stand-in closes without an answer.
NO_ANSWER = "no answer"


class StandIn:
    """The script, started on a scenario file with a free port, until close()."""

    def __init__(self, scenario, *arguments):
        self.process = subprocess.Popen(
            [sys.executable, str(SCRIPT), "--port", "0", *arguments, str(scenario)],
            stdout=subprocess.PIPE,
            stderr=subprocess.DEVNULL,
        )
        self.printed = b""
        try:
            name, _, value = self.read_line().partition("=")
            if name != "MURV_API_BASE":
                raise AssertionError("the stand-in printed %r first" % name)
            self.port = int(value.rsplit(":", 1)[1])
        except BaseException:
            self.close()
            raise

    def read_line(self):
        """The next line that the stand-in prints, read straight from the pipe so that the wait
        for it can be bounded."""
        while b"\n" not in self.printed:
            ready, _, _ = select.select([self.process.stdout], [], [], HANG_BOUND_SECONDS)
            if not ready:
                raise AssertionError("the stand-in printed no line")
            piece = os.read(self.process.stdout.fileno(), 4096)
            if not piece:
                raise AssertionError("the stand-in ended: %s" % self.process.poll())
            self.printed += piece
        line, _, self.printed = self.printed.partition(b"\n")
        return line.decode("utf-8")

    def ask(self, method, path):
        """(status, content type, body bytes), or NO_ANSWER when the connection is closed."""
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=HANG_BOUND_SECONDS)
        try:
            body = b"{}" if method == "POST" else None
            headers = {"Content-Type": "application/json"} if body else {}
            connection.request(method, path, body=body, headers=headers)
            response = connection.getresponse()
            return response.status, response.getheader("Content-Type"), response.read()
        except (http.client.RemoteDisconnected, ConnectionResetError, http.client.BadStatusLine):
            return NO_ANSWER
        finally:
            connection.close()

    def answers(self):
        return {path: self.ask(method, path) for method, path in ENDPOINTS}

    def close(self):
        self.process.terminate()
        self.process.wait(HANG_BOUND_SECONDS)
        self.process.stdout.close()


def stand_in_package(bytes_):
    """The id and version of a .wotmod, after checking its form: meta.xml first, all stored."""
    with zipfile.ZipFile(io.BytesIO(bytes_)) as archive:
        entries = archive.infolist()
        if not entries or entries[0].filename != "meta.xml":
            raise AssertionError("the package does not begin with meta.xml")
        for entry in entries:
            if entry.compress_type != zipfile.ZIP_STORED:
                raise AssertionError("%s is compressed" % entry.filename)
        meta = archive.read("meta.xml").decode("utf-8")
    between = lambda tag: meta.split("<%s>" % tag)[1].split("</%s>" % tag)[0]
    return between("id"), between("version")


class ScenarioCase(unittest.TestCase):
    def start(self, scenario, *arguments):
        stand_in = StandIn(scenario, *arguments)
        self.addCleanup(stand_in.close)
        return stand_in

    def assert_json(self, answer, status, value):
        self.assertNotEqual(answer, NO_ANSWER)
        self.assertEqual(answer[0], status, answer)
        self.assertEqual(answer[1], "application/json")
        self.assertEqual(json.loads(answer[2].decode("utf-8")), value)

    def assert_binary(self, answer):
        self.assertNotEqual(answer, NO_ANSWER)
        self.assertEqual(answer[0], 200, answer)
        self.assertEqual(answer[1], "application/octet-stream")
        return answer[2]

    def assert_answers_as_said(self, scenario_path, answers):
        """Checks the five answers against what the scenario file says, key by key."""
        scenario = json.loads(scenario_path.read_text("utf-8"))
        folder = scenario_path.parent
        if scenario.get("offline"):
            for path, answer in answers.items():
                self.assertEqual(answer, NO_ANSWER, path)
            return
        forced = scenario.get("status", {})
        for path, status in forced.items():
            with self.subTest(forced=path):
                self.assertNotEqual(answers[path], NO_ANSWER)
                self.assertEqual(answers[path][0], status)
        answered = lambda path: path not in forced

        latest = scenario.get("latest")
        updater = scenario.get("updater")
        if answered(DOWNLOAD):
            with self.subTest(endpoint=DOWNLOAD):
                if latest is None:
                    self.assertEqual(answers[DOWNLOAD][0], 404)
                else:
                    package = self.assert_binary(answers[DOWNLOAD])
                    if latest.get("package"):
                        self.assertEqual(package, (folder / latest["package"]).read_bytes())
                    else:
                        self.assertEqual(
                            stand_in_package(package), ("com.murv.client", latest["version"])
                        )
        executable = None
        if answered(UPDATER_DOWNLOAD):
            with self.subTest(endpoint=UPDATER_DOWNLOAD):
                if updater is None or not updater.get("executable"):
                    self.assertEqual(answers[UPDATER_DOWNLOAD][0], 404)
                else:
                    executable = self.assert_binary(answers[UPDATER_DOWNLOAD])
                    self.assertEqual(executable, (folder / updater["executable"]).read_bytes())
        if answered(LATEST):
            with self.subTest(endpoint=LATEST):
                if latest is None:
                    self.assertEqual(answers[LATEST][0], 404)
                else:
                    self.assert_latest_record(answers, latest, updater, executable)
        if answered(LINK_STATUS):
            with self.subTest(endpoint=LINK_STATUS):
                self.assert_json(answers[LINK_STATUS], 200, scenario.get("link", {"linked": False}))
        if answered(STREAM_HEALTH):
            with self.subTest(endpoint=STREAM_HEALTH):
                self.assert_json(answers[STREAM_HEALTH], 200, scenario.get("stream", {}))

    def assert_latest_record(self, answers, latest, updater, executable):
        self.assertNotEqual(answers[LATEST], NO_ANSWER)
        self.assertEqual(answers[LATEST][0], 200, answers[LATEST])
        record = json.loads(answers[LATEST][2].decode("utf-8"))
        self.assertEqual(record["version"], latest["version"])
        self.assertEqual(record["sizeLabel"], latest.get("sizeLabel"))
        if answers[DOWNLOAD] != NO_ANSWER and answers[DOWNLOAD][0] == 200:
            # The record names the very bytes that the download gives.
            package = answers[DOWNLOAD][2]
            self.assertEqual(record["sha256"], hashlib.sha256(package).hexdigest())
            self.assertEqual(record["size"], len(package))
        if updater is None:
            self.assertNotIn("updater", record)
            return
        self.assertEqual(record["updater"]["version"], updater["version"])
        if executable is not None:
            self.assertEqual(record["updater"]["sha256"], hashlib.sha256(executable).hexdigest())
            self.assertEqual(record["updater"]["size"], len(executable))


class ShippedScenarios(ScenarioCase):
    def test_there_is_one_for_each_state_that_the_readme_shows(self):
        names = {path.stem for path in SCENARIOS}
        for state in ["up-to-date", "mod-update", "app-update", "unlinked", "stream-alarm",
                      "offline"]:
            self.assertIn(state, names)

    def test_each_answers_its_endpoints_as_it_says(self):
        for scenario in SCENARIOS:
            with self.subTest(scenario=scenario.name):
                stand_in = self.start(scenario)
                self.assert_answers_as_said(scenario, stand_in.answers())

    def test_the_help_lists_every_key_that_a_scenario_uses(self):
        result = subprocess.run(
            [sys.executable, str(SCRIPT), "--help"],
            capture_output=True, text=True, timeout=HANG_BOUND_SECONDS,
        )
        self.assertEqual(result.returncode, 0, result.stderr)
        used = set(DOCUMENTED_KEYS)
        for scenario in SCENARIOS:
            used.update(json.loads(scenario.read_text("utf-8")))
        for key in sorted(used):
            self.assertIn('"%s"' % key, result.stdout, key)
        for _, path in ENDPOINTS:
            self.assertIn(path, result.stdout)
        # The README's examples reach the stand-in on its default port.
        self.assertIn("default 8765", result.stdout)

    def test_the_demo_game_is_written_where_the_readme_says(self):
        with tempfile.TemporaryDirectory() as folder:
            stand_in = self.start(
                ROOT / "scripts" / "site-scenarios" / "mod-update.json", "--demo-game", folder
            )
            prefix = pathlib.Path(folder).resolve() / "wine"
            self.assertEqual(stand_in.read_line(), "WINEPREFIX=%s" % prefix)
            game = prefix / "dosdevices" / "g:" / "Games" / "World_of_Tanks_EU"
            self.assertTrue((game / "WorldOfTanks.exe").is_file())
            config = json.loads((game / "mods/configs/murv/config.json").read_text("utf-8"))
            self.assertTrue(config["ingestKey"])


class WrittenScenarios(ScenarioCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = pathlib.Path(folder.name)
        self.scenario = self.folder / "scenario.json"

    def write(self, scenario):
        # Written whole and renamed, as an editor saves, so that no request reads half a file.
        part = self.folder / "scenario.json.part"
        part.write_text(json.dumps(scenario, ensure_ascii=False), "utf-8")
        part.replace(self.scenario)

    def test_each_answers_as_it_says_once_written_over_the_running_ones_file(self):
        package = io.BytesIO()
        with zipfile.ZipFile(package, "w", zipfile.ZIP_STORED) as archive:
            archive.writestr("meta.xml", "<root><id>com.murv.client</id><version>0.4.0</version>"
                             "</root>")
            archive.writestr("res/readme.txt", "a real-looking package\n")
        (self.folder / "files").mkdir()
        (self.folder / "files" / "mod.wotmod").write_bytes(package.getvalue())
        (self.folder / "files" / "murv-updater.exe").write_bytes(b"MZ a new executable")
        cases = [
            ("package and executable files", {
                "latest": {"version": "0.4.0", "sizeLabel": "1 KB", "package": "files/mod.wotmod"},
                "updater": {"version": "0.4.1", "executable": "files/murv-updater.exe"},
                "link": {"linked": True, "modSeenSec": 3},
            }),
            ("an offer whose executable is missing", {
                "latest": {"version": "0.3.5", "sizeLabel": None},
                "updater": {"version": "0.3.9"},
            }),
            ("forced statuses", {
                "latest": {"version": "0.3.0"},
                "status": {LATEST: 503, STREAM_HEALTH: 500, LINK_STATUS: 401},
            }),
            ("offline", {"offline": True}),
            ("no release", {"latest": None, "stream": {"alarm": True, "onAir": 2}}),
        ]
        # The stand-in reads its file at every request: one process serves every case in turn.
        self.write({"latest": {"version": "0.3.0"}, "link": {"linked": True}})
        stand_in = self.start(self.scenario)
        for name, scenario in cases:
            with self.subTest(scenario=name):
                self.write(scenario)
                self.assert_answers_as_said(self.scenario, stand_in.answers())


if __name__ == "__main__":
    unittest.main()
