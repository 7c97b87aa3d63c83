#include "base/file_digests.h"

#include "base/digest.h"

namespace murv {
namespace {

// The check reads two files; a game folder or an executable that moves adds a path now and then.
// Past this many paths the memo starts afresh rather than grow.
constexpr std::size_t MAX_KNOWN_FILES = 16;

}  // namespace

Result<std::string> FileDigests::sha256_hex(const std::filesystem::path& path) {
  auto file = platform::InputFile::open_regular(path);
  if (!file) {
    return fail(platform::describe_io_error(file.error()));
  }
  const auto before = file->stamp();
  if (!before) {
    return fail(platform::describe_io_error(before.error()));
  }
  if (std::optional<std::string> digest = remembered(path, *before)) {
    return std::move(*digest);
  }
  std::string digest = MURV_TRY(file_sha256_hex(*file));
  // A file written while it was read may have given a digest of neither its old nor its new
  // bytes: that one is not remembered.
  if (const auto after = file->stamp(); after && *after == *before) {
    remember(path, *before, digest);
  }
  return digest;
}

std::optional<std::string> FileDigests::remembered(const std::filesystem::path& path,
                                                   const platform::FileStamp& stamp) {
  const std::lock_guard lock(mutex_);
  const auto found = known_.find(path);
  if (found == known_.end() || found->second.stamp != stamp) {
    return std::nullopt;
  }
  return found->second.digest;
}

void FileDigests::remember(const std::filesystem::path& path, const platform::FileStamp& stamp,
                           const std::string& digest) {
  const std::lock_guard lock(mutex_);
  if (known_.size() >= MAX_KNOWN_FILES && !known_.contains(path)) {
    known_.clear();
  }
  known_.insert_or_assign(path, Known{stamp, digest});
}

}  // namespace murv
