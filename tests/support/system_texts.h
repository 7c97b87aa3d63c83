#pragma once

#include <string>
#include <system_error>

#include "base/platform/files.h"

// What each system says of the failures that the tests provoke, as failures carry it
// (platform::describe_io_error). The two systems fail the same operation with different errors,
// so each text is named by what the test did. Linux's are spelled out, so that a test also sees
// the form of the description; Windows' own words depend on the system's language.
namespace murv::test {

// The description of an operating-system error by its code.
inline std::string os_text(int code) {
  return platform::describe_io_error({code, std::system_category()});
}

// Windows' description of its error `windows_code` there, `linux_text` here.
inline std::string system_text([[maybe_unused]] int windows_code,
                               [[maybe_unused]] const char* linux_text) {
#ifdef _WIN32
  return os_text(windows_code);
#else
  return linux_text;
#endif
}

// A file that is not there.
inline std::string missing_file_text() {
  return system_text(2, "No such file or directory (os error 2)");
}
// A file that the process may not change.
inline std::string access_denied_text() {
  return system_text(5, "Permission denied (os error 13)");
}
// A folder at the name of a file that is opened, read, locked or renamed onto.
inline std::string folder_as_file_text() {
  return system_text(5, "Is a directory (os error 21)");
}
// A folder at the name of a file that is made anew.
inline std::string folder_at_new_file_text() {
  return system_text(80, "Is a directory (os error 21)");
}
// A folder to be made where a file is.
inline std::string folder_below_a_file_text() {
  return system_text(3, "Not a directory (os error 20)");
}
// A file started that is no program.
inline std::string not_a_program_text() {
  return system_text(193, "Exec format error (os error 8)");
}

}  // namespace murv::test
