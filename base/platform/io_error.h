#pragma once

#include <string>
#include <system_error>

namespace murv::platform {

// How the system tells I/O failures apart: Windows' operating-system errors 5 and 32 ask the user
// to close the game; everything else is reported with its own description.
enum class IoErrorKind {
  AccessDenied,      // Windows error 5; EACCES, EPERM, EROFS here
  SharingViolation,  // Windows error 32; EBUSY, ETXTBSY here
  Other,
};

[[nodiscard]] IoErrorKind classify_io_error(const std::error_code& error);

// The error's own description: for an operating-system error its system message followed by
// " (os error ", the code and ")"; for an error of another category its message alone.
[[nodiscard]] std::string describe_io_error(const std::error_code& error);

// The same error in the system category. The standard library's file-system calls report POSIX
// errors in the generic category, with the numbers the system category uses; callers that promise
// the operating system's errors pass theirs through this. Other errors stay as they are.
[[nodiscard]] std::error_code as_system_error(const std::error_code& error);

// The errors that are not the operating system's, with their fixed wording.
enum class IoFailure {
  WriteZero = 1,  // "failed to write whole buffer"
};
[[nodiscard]] std::error_code make_error_code(IoFailure failure);

}  // namespace murv::platform

template <>
struct std::is_error_code_enum<murv::platform::IoFailure> : std::true_type {};
