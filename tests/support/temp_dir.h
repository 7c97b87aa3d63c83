#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace murv::test {

// A fresh folder that is removed with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path operator/(const std::filesystem::path& relative) const {
    return root_ / relative;
  }

  // Writes a file below the folder, creating the folders above it; returns its path.
  std::filesystem::path write(const std::filesystem::path& relative,
                              std::string_view content) const;
  // Creates a folder below the folder, with its parents; returns its path.
  std::filesystem::path make_dir(const std::filesystem::path& relative) const;

 private:
  std::filesystem::path root_;
};

// A gtest fixture that gives every test its own temporary folder.
class TempDirTest : public ::testing::Test {
 protected:
  TempDir temp_;
};

// Sets (or, with none, unsets) an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// Reads a whole file as bytes; fails the test when it cannot be read.
std::string read_all(const std::filesystem::path& path);

// The names of a folder's entries, sorted and joined with ", ", for a test to compare whole; empty
// for an empty or unreadable folder.
std::string entry_names(const std::filesystem::path& folder);

}  // namespace murv::test
