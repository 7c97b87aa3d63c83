#pragma once

#include <chrono>
#include <filesystem>

namespace murv::test {

// Waits until a file exists, for processes that the test has started and does not wait for. The
// limit only keeps a broken test from hanging; it is not a measure of speed.
[[nodiscard]] bool wait_for_file(const std::filesystem::path& path,
                                 std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace murv::test
