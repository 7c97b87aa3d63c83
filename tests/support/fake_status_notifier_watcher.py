#!/usr/bin/python3
"""A StatusNotifierWatcher for the tray tests, on the session bus.

It keeps the items that register (dropping one when its bus name goes away, as a panel's watcher
does) and, for the tests, every registration call it has had, through the extra interface
org.murv.test.WatcherLog. Ended by SIGTERM; the tests start it again to play a restarted panel.
"""

import signal
import sys

from gi.repository import Gio, GLib

WATCHER_NAME = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"

INTROSPECTION = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
  <interface name="org.murv.test.WatcherLog">
    <method name="Registrations"><arg type="as" direction="out"/></method>
  </interface>
</node>
"""


class Watcher:
    def __init__(self, connection):
        self.connection = connection
        self.items = []  # bus names of the registered items, in registration order
        self.log = []  # every registration call, as "<sender> <argument>"
        self.watches = {}
        node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
        for interface in node.interfaces:
            connection.register_object(WATCHER_PATH, interface, self.on_call, self.on_get, None)

    def emit(self, signal_name, parameters):
        self.connection.emit_signal(None, WATCHER_PATH, "org.kde.StatusNotifierWatcher",
                                    signal_name, parameters)

    def register_item(self, sender, argument):
        self.log.append(sender + " " + argument)
        # A path names an object of the sender; anything else is the item's bus name.
        service = sender if argument.startswith("/") else argument
        if service in self.items:
            return
        self.items.append(service)
        self.watches[service] = Gio.bus_watch_name_on_connection(
            self.connection, service, Gio.BusNameWatcherFlags.NONE, None,
            lambda _c, name: self.drop_item(name))
        self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (service,)))

    def drop_item(self, service):
        if service in self.items:
            self.items.remove(service)
            Gio.bus_unwatch_name(self.watches.pop(service))
            self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (service,)))

    def on_call(self, _connection, sender, _path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            self.register_item(sender, parameters.unpack()[0])
            invocation.return_value(None)
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        elif method == "Registrations":
            invocation.return_value(GLib.Variant("(as)", (self.log,)))
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_get(self, _connection, _sender, _path, _interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", self.items)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None


def main():
    loop = GLib.MainLoop()
    connection = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(connection)
    Gio.bus_own_name_on_connection(connection, WATCHER_NAME, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   None, lambda _c, _n: loop.quit())
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    loop.run()
    del watcher
    return 0


if __name__ == "__main__":
    sys.exit(main())
