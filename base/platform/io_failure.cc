/*
 * Gives IoFailure values their own error category, so an std::error_code carries them beside
 * system errors with fixed wording.
 */
#include <string>
#include <system_error>

#include "base/platform/files.h"

namespace murv::platform {
namespace {

class IoFailureCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "murv.io"; }
  // A value that names no enumerator falls through the switch to the last wording.
  std::string message(int value) const override {
    switch (static_cast<IoFailure>(value)) {
      case IoFailure::WriteZero:
        return "failed to write whole buffer";
      case IoFailure::NotRegularFile:
        return "not a regular file";
    }
    return "unknown I/O failure";
  }
};

const IoFailureCategory& io_failure_category() {
  static const IoFailureCategory category;
  return category;
}

}  // namespace

// Found by argument lookup when an IoFailure converts to std::error_code.
std::error_code make_error_code(IoFailure failure) {
  return {static_cast<int>(failure), io_failure_category()};
}

}  // namespace murv::platform
