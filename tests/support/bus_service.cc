/*
 * Runs a python3 script from the test support directory as a child process and treats it as
 * started only once the session bus reports an owner for its bus name. stop, which the destructor
 * also calls, sends SIGTERM, reaps the child, and then polls until the name is released. A pid of
 * 0 marks an object that is stopped or moved from, so that object never signals any process.
 */
#include "tests/support/bus_service.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <utility>

#include <gio/gio.h>

extern char** environ;

namespace murv::test {
namespace {

// Only so that a broken service cannot hang a test: nothing is asserted about the time.
constexpr std::chrono::seconds START_BOUND{30};

// Polls every 10 ms until the owner state matches `owned`, and gives false after START_BOUND (30
// s).
bool wait_for_owner(const std::string& bus_name, bool owned) {
  const auto give_up = std::chrono::steady_clock::now() + START_BOUND;
  while (bus_name_has_owner(bus_name) != owned) {
    if (std::chrono::steady_clock::now() >= give_up) {
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace

// A failed connection or call counts as no owner, so wait_for_owner keeps polling instead of
// failing at once.
bool bus_name_has_owner(const std::string& bus_name) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) {
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", bus_name.c_str()), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
      nullptr, nullptr);
  g_object_unref(bus);
  if (reply == nullptr) {
    return false;
  }
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

Result<BusService> BusService::start(const std::string& script, const std::string& bus_name,
                                     std::vector<std::string> arguments) {
  const std::string program = "/usr/bin/python3";
  const std::string path = std::string(MURV_TEST_SUPPORT_DIR) + "/" + script;
  std::vector<std::string> words{program, path};
  words.insert(words.end(), arguments.begin(), arguments.end());
  // The argv entries point into `words`, which must outlive the spawn. posix_spawn requires the
  // null entry that ends the list.
  std::vector<char*> argv;
  for (std::string& word : words) {
    argv.push_back(word.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
    return fail("cannot start " + path);
  }
  // Built before the wait so that when the wait fails and returns, this object's destructor stops
  // and reaps the child.
  BusService service(pid, bus_name);
  if (!wait_for_owner(bus_name, true)) {
    return fail(script + " did not take the bus name " + bus_name);
  }
  return service;
}

// std::exchange leaves the source's pid at 0, so only one object ever stops the process.
BusService::BusService(BusService&& other) noexcept
    : pid_(std::exchange(other.pid_, 0)), bus_name_(std::move(other.bus_name_)) {}

BusService::~BusService() {
  stop();
}

void BusService::stop() {
  if (pid_ == 0) {
    return;
  }
  ::kill(pid_, SIGTERM);
  ::waitpid(pid_, nullptr, 0);
  pid_ = 0;
  // The bus releases the name of a process that has ended: wait until it has.
  (void)wait_for_owner(bus_name_, false);
}

}  // namespace murv::test
