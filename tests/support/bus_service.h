#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/result.h"

namespace murv::test {

// A fake desktop service of tests/support/ (a python3 GLib program) on the test's session bus,
// started under its bus name and ended (SIGTERM, then reaped) when the object goes or stop() is
// called. Each start and stop returns once the bus shows the name owned, or released.
class BusService {
 public:
  // Starts tests/support/<script> with `arguments` and waits until it owns `bus_name`.
  [[nodiscard]] static Result<BusService> start(const std::string& script,
                                                const std::string& bus_name,
                                                std::vector<std::string> arguments = {});
  BusService(BusService&& other) noexcept;
  BusService& operator=(BusService&&) = delete;
  BusService(const BusService&) = delete;
  ~BusService();

  // Ends the service and waits until its name has left the bus.
  void stop();

 private:
  BusService(pid_t pid, std::string bus_name) : pid_(pid), bus_name_(std::move(bus_name)) {}

  pid_t pid_ = 0;
  std::string bus_name_;
};

// Whether `bus_name` has an owner on the session bus.
[[nodiscard]] bool bus_name_has_owner(const std::string& bus_name);

}  // namespace murv::test
