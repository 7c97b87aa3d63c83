/*
 * Bridges the program's own IoFailure codes and the system's errno codes. A private category names
 * IoFailure values and gives their messages. The free functions sort, normalise and describe any
 * error code, and treat the system and generic categories alike as errno values.
 */
#include "base/platform/io_error.h"

#include <cerrno>

namespace murv::platform {
namespace {

class IoFailureCategory final : public std::error_category {
 public:
  const char* name() const noexcept override { return "murv.io"; }
  std::string message(int value) const override {
    switch (static_cast<IoFailure>(value)) {
      case IoFailure::WriteZero:
        return "failed to write whole buffer";
    }
    return "unknown I/O failure";
  }
};

const IoFailureCategory& io_failure_category() {
  // A function-local static gives one category object, which matters because error categories
  // compare by address.
  static const IoFailureCategory category;
  return category;
}

}  // namespace

std::error_code make_error_code(IoFailure failure) {
  return {static_cast<int>(failure), io_failure_category()};
}

IoErrorKind classify_io_error(const std::error_code& error) {
  // Only errno-based categories are sorted into kinds, so any other code, such as an IoFailure, is
  // Other.
  if (error.category() != std::system_category() && error.category() != std::generic_category()) {
    return IoErrorKind::Other;
  }
  switch (error.value()) {
    case EACCES:
    case EPERM:
    case EROFS:
      return IoErrorKind::AccessDenied;
    case EBUSY:
    case ETXTBSY:
      return IoErrorKind::SharingViolation;
    default:
      return IoErrorKind::Other;
  }
}

std::error_code as_system_error(const std::error_code& error) {
  if (error.category() == std::generic_category()) {
    return {error.value(), std::system_category()};
  }
  return error;
}

std::string describe_io_error(const std::error_code& error) {
  if (error.category() != std::system_category() && error.category() != std::generic_category()) {
    return error.message();
  }
  return error.message() + " (os error " + std::to_string(error.value()) + ")";
}

}  // namespace murv::platform
