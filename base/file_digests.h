#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/platform/files.h"
#include "base/result.h"

namespace murv {

// The SHA-256 digests of files on disk, each read again only when its file has changed. The
// status check runs at every page call and hashes the running executable (up to 40 MiB) and the
// installed mod package; a file that is as it was gives its remembered digest after one look at
// its stamp (identity, size and modification time). Safe to use from any thread.
class FileDigests {
 public:
  FileDigests() = default;
  FileDigests(const FileDigests&) = delete;
  FileDigests& operator=(const FileDigests&) = delete;

  // The digest text of the regular file at `path`, as file_sha256_hex gives it, with the same
  // failures. A file that changes while it is read is hashed again at the next call.
  [[nodiscard]] Result<std::string> sha256_hex(const std::filesystem::path& path);

 private:
  struct Known {
    platform::FileStamp stamp;
    std::string digest;
  };

  [[nodiscard]] std::optional<std::string> remembered(const std::filesystem::path& path,
                                                      const platform::FileStamp& stamp);
  void remember(const std::filesystem::path& path, const platform::FileStamp& stamp,
                const std::string& digest);

  std::mutex mutex_;
  std::map<std::filesystem::path, Known> known_;  // guarded by mutex_
};

}  // namespace murv
