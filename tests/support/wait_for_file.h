#pragma once

#include <chrono>
#include <filesystem>

namespace murv::test {

// Waits until a file exists and opens for reading, for processes that the test has started and
// does not wait for. The limit only keeps a broken test from hanging; it is not a measure of
// speed. The file is read as soon as it opens, so the process must make it appear whole: written
// to a temporary file in the same folder, then renamed (a shell's redirect creates the file before
// anything is written).
[[nodiscard]] bool wait_for_file(const std::filesystem::path& path,
                                 std::chrono::seconds limit = std::chrono::seconds(60));

}  // namespace murv::test
