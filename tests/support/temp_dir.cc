/*
 * Gives tests scratch folders and environment changes that undo themselves, plus helpers that read
 * results back. TempDir claims a random folder under the system temp folder; when it goes, it
 * restores owner permissions below it and removes it. write and make_dir only build paths under
 * that root. ScopedEnv keeps a variable's old value and puts it back, or unsets it, on
 * destruction, so overlapping objects for one name must end in reverse order.
 */
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "base/platform/system.h"
#ifdef _WIN32
#include <windows.h>

#include "base/platform/windows/wide_text.h"
#endif

namespace murv::test {

TempDir::TempDir() {
  // A new name until one is free: creating the folder is what claims the name.
  std::random_device random;
  const std::filesystem::path base = std::filesystem::temp_directory_path();
  // create_directory gives false for a name already taken, and the error_code form does not throw,
  // so up to 100 random names are tried before the constructor gives up.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate = base / ("murv-test-" + std::to_string(random()));
    std::error_code error;
    if (std::filesystem::create_directory(candidate, error)) {
      root_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Restore write access first, so that tests that made files read-only still clean up.
  for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
  }
  std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path TempDir::write(const std::filesystem::path& relative,
                                     std::string_view content) const {
  const std::filesystem::path target = root_ / relative;
  std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + target.string());
  }
  return target;
}

std::filesystem::path TempDir::make_dir(const std::filesystem::path& relative) const {
  const std::filesystem::path target = root_ / relative;
  std::filesystem::create_directories(target);
  return target;
}

namespace {

// Sets or, with none, unsets a variable of the process's environment. Windows keeps it as UTF-16,
// where the platform layer reads it.
void put_env(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
  const std::wstring wide_value = value ? platform::windows::widen(*value) : std::wstring();
  SetEnvironmentVariableW(platform::windows::widen(name).c_str(),
                          value ? wide_value.c_str() : nullptr);
#else
  if (value) {
    ::setenv(name.c_str(), value->c_str(), 1);
  } else {
    ::unsetenv(name.c_str());
  }
#endif
}

}  // namespace

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value)
    : name_(std::move(name)), previous_(platform::env_text(name_.c_str())) {
  put_env(name_, value);
}

ScopedEnv::~ScopedEnv() {
  put_env(name_, previous_);
}

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT_TRUE only records the failure, so an unreadable file still gives an empty string and
  // the test runs on.
  EXPECT_TRUE(in) << "cannot read " << path;
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string entry_names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::u8string name = it->path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  // Sorting makes the text independent of listing order: entries b and a give "a, b".
  std::ranges::sort(names);
  std::string joined;
  for (const std::string& name : names) {
    joined += (joined.empty() ? "" : ", ") + name;
  }
  return joined;
}

}  // namespace murv::test
