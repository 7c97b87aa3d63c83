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

#ifdef _WIN32
// A file that is not there.
inline std::string missing_file_text() {
  return os_text(2);
}
// A file that the process may not change.
inline std::string access_denied_text() {
  return os_text(5);
}
// A folder at the name of a file that is opened, read, locked or renamed onto.
inline std::string folder_as_file_text() {
  return os_text(5);
}
// A folder at the name of a file that is made anew.
inline std::string folder_at_new_file_text() {
  return os_text(80);
}
// A folder to be made where a file is.
inline std::string folder_below_a_file_text() {
  return os_text(3);
}
// A file started that is no program.
inline std::string not_a_program_text() {
  return os_text(193);
}
#else
inline std::string missing_file_text() {
  return "No such file or directory (os error 2)";
}
inline std::string access_denied_text() {
  return "Permission denied (os error 13)";
}
inline std::string folder_as_file_text() {
  return "Is a directory (os error 21)";
}
inline std::string folder_at_new_file_text() {
  return "Is a directory (os error 21)";
}
inline std::string folder_below_a_file_text() {
  return "Not a directory (os error 20)";
}
inline std::string not_a_program_text() {
  return "Exec format error (os error 8)";
}
#endif

}  // namespace murv::test
