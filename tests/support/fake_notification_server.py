#!/usr/bin/python3
"""A notification server for the toast tests, on the session bus.

It records every notification (app name, summary, body, hints) and hands the records to the tests
through the extra interface org.murv.test.NotificationLog as one JSON text. Its mode is its first
argument: "record" answers every notification, "fail" refuses each with a D-Bus error, "silent"
never answers. A second argument "--capabilities=a,b" replaces the capabilities that it lists
("body" and "sound"); "--capabilities=" lists none.
"""

import json
import signal
import sys

from gi.repository import Gio, GLib

SERVER_NAME = "org.freedesktop.Notifications"
SERVER_PATH = "/org/freedesktop/Notifications"
CAPABILITIES_OPTION = "--capabilities="

INTROSPECTION = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
  <interface name="org.murv.test.NotificationLog">
    <method name="Records"><arg type="s" direction="out"/></method>
  </interface>
</node>
"""


class Server:
    def __init__(self, connection, mode, capabilities):
        self.mode = mode
        self.capabilities = capabilities
        self.records = []
        self.unanswered = []  # kept so that the silent mode's calls stay open
        node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
        for interface in node.interfaces:
            connection.register_object(SERVER_PATH, interface, self.on_call, None, None)

    def notify(self, parameters, invocation):
        app_name, _replaces, _icon, summary, body, _actions, hints, _timeout = parameters.unpack()
        self.records.append({"app_name": app_name, "summary": summary, "body": body,
                             "hints": hints})
        if self.mode == "fail":
            invocation.return_dbus_error("org.freedesktop.Notifications.Error.Refused",
                                         "the test server refuses every notification")
        elif self.mode == "silent":
            self.unanswered.append(invocation)
        else:
            invocation.return_value(GLib.Variant("(u)", (len(self.records),)))

    def on_call(self, _connection, _sender, _path, _interface, method, parameters, invocation):
        if method == "Notify":
            self.notify(parameters, invocation)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (self.capabilities,)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("fake", "murv-tests", "1", "1.2")))
        elif method == "CloseNotification":
            invocation.return_value(None)
        elif method == "Records":
            invocation.return_value(GLib.Variant("(s)", (json.dumps(self.records),)))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)


def main():
    mode = sys.argv[1] if len(sys.argv) > 1 else "record"
    capabilities = ["body", "sound"]
    for argument in sys.argv[2:]:
        if argument.startswith(CAPABILITIES_OPTION):
            listed = argument[len(CAPABILITIES_OPTION):]
            capabilities = listed.split(",") if listed else []
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    server = Server(connection, mode, capabilities)
    Gio.bus_own_name_on_connection(connection, SERVER_NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   None, lambda _c, _n: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    del server
    return 0


if __name__ == "__main__":
    sys.exit(main())
