#!/usr/bin/env python3
"""The window tests' harness gives its program a session bus that starts only what the tests bring.

A service installed on the machine (here one planted in a data folder of XDG_DATA_DIRS, beside the
machine's own folders) is neither listed as activatable nor started on a call; the accessibility
bus, through which the executable's tests read its page, still starts on demand.
"""

import json
import os
import pathlib
import subprocess
import tempfile
import unittest

GUI_RUN = pathlib.Path(__file__).resolve().parents[1] / "support" / "gui-run"
# GLib's Python bindings are those of the system's own interpreter.
PYTHON = "/usr/bin/python3"

# Run inside the harness: asks the bus what it can start, starts the planted name and the
# accessibility bus, and prints what it saw as one JSON object.
PROBE = """
import json
from gi.repository import Gio, GLib

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

def call(name, path, interface, method, parameters, reply):
    try:
        return bus.call_sync(name, path, interface, method, parameters, GLib.VariantType(reply),
                             Gio.DBusCallFlags.NONE, 30000, None).unpack()[0]
    except GLib.Error as error:
        return "error: " + (Gio.DBusError.get_remote_error(error) or error.message)

seen = {
    "activatable": sorted(call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ListActivatableNames", None, "(as)")),
    "planted": call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "StartServiceByName", GLib.Variant("(su)", ("org.murv.test.Planted", 0)),
                    "(u)"),
    "a11y": call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)"),
}
print(json.dumps(seen))
"""

# The planted service leaves a mark and fails, so that a bus that starts it answers at once.
PLANTED_SERVICE = """[D-BUS Service]
Name=org.murv.test.Planted
Exec=/bin/sh -c 'touch "{marker}"; exit 1'
"""


class GuiRunBusTest(unittest.TestCase):
    def test_the_bus_starts_only_the_services_that_the_tests_bring(self):
        with tempfile.TemporaryDirectory() as machine:
            marker = pathlib.Path(machine) / "planted-service-ran"
            services = pathlib.Path(machine) / "dbus-1" / "services"
            services.mkdir(parents=True)
            (services / "org.murv.test.Planted.service").write_text(
                PLANTED_SERVICE.format(marker=marker))
            data_dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share:/usr/share"
            env = {**os.environ, "XDG_DATA_DIRS": machine + ":" + data_dirs}
            result = subprocess.run([GUI_RUN, PYTHON, "-c", PROBE], env=env, capture_output=True,
                                    text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
            seen = json.loads(result.stdout)
            self.assertEqual(seen["activatable"], ["org.a11y.Bus", "org.freedesktop.DBus"])
            self.assertEqual(seen["planted"], "error: org.freedesktop.DBus.Error.ServiceUnknown")
            self.assertFalse(marker.exists(), "the planted service was started")
            self.assertTrue(seen["a11y"].startswith("unix:"), seen["a11y"])


if __name__ == "__main__":
    unittest.main()
