#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"

namespace murv::test {

// Runs `body` in a child process that sees a new, empty file system of `size` bytes (a tmpfs)
// mounted at `folder`, and gives back the text that `body` returned. The file system lives in a
// mount namespace of the child's own and ends with it, so `body` makes its checks itself and
// reports them in its text. The superuser mounts it directly; any other user does so in a user
// namespace of its own. A machine that allows neither gives a failure naming the step that was
// refused, so that the test fails there instead of passing unseen.
[[nodiscard]] Result<std::string> on_small_file_system(const std::filesystem::path& folder,
                                                       std::uint64_t size,
                                                       const std::function<std::string()>& body);

}  // namespace murv::test
