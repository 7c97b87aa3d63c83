/*
 * Keeps the page's files in their given order, with an index by path for lookup and the content
 * security policy hash sources of each HTML file.
 */
#include "config/page_assets.h"

namespace murv::config {

PageAssets::PageAssets(
    std::vector<PageFile> files, std::string script_hash_source,
    std::map<std::string, std::vector<std::string>, std::less<>> inline_hash_sources)
    : files_(std::move(files)),
      script_hash_source_(std::move(script_hash_source)),
      inline_hash_sources_(std::move(inline_hash_sources)) {
  // The index copies each file's path view and byte span, so it points at the same memory as the
  // file list; with a duplicate path, emplace keeps the first file.
  for (const PageFile& file : files_) {
    by_path_.emplace(file.path, file.bytes);
  }
}

std::optional<std::span<const unsigned char>> PageAssets::get(std::string_view path) const {
  const auto found = by_path_.find(path);
  if (found == by_path_.end()) {
    return std::nullopt;
  }
  return found->second;
}

const std::vector<std::string>* PageAssets::inline_hash_sources(std::string_view path) const {
  const auto found = inline_hash_sources_.find(path);
  return found == inline_hash_sources_.end() ? nullptr : &found->second;
}

}  // namespace murv::config
