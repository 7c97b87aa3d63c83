// Plays one of two installations that write the same package at once in the atomic-write tests:
// writes a package of `size` bytes, each of them `fill`, to `target` `count` times over. Ends with
// 0 when every write succeeded, and otherwise with 1 and the first failure's text on the standard
// error. Usage: <target> <fill> <size> <count>.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "base/platform/files.h"
#include "engine/packages/atomic_write.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    return 2;
  }
  const std::filesystem::path target = murv::platform::path_from_text(argv[1]);
  const std::string package(std::strtoul(argv[3], nullptr, 10), argv[2][0]);
  const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(package.data()),
                                             package.size());
  for (int count = std::atoi(argv[4]); count > 0; --count) {
    const murv::Result<void> written = murv::write_file_atomic(target, bytes);
    if (!written) {
      std::fputs(written.error().c_str(), stderr);
      return 1;
    }
  }
  return 0;
}
