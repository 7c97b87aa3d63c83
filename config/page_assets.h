#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace murv::config {

// One file of the window page: its place in the page folder with a leading "/", and its bytes.
struct PageFile {
  std::string_view path;
  std::span<const unsigned char> bytes;
};

// The window page's files, built into the executable, with the hash sources that the content
// security policy needs. Read-only for the life of the process.
class PageAssets {
 public:
  PageAssets(std::vector<PageFile> files, std::string script_hash_source,
             std::map<std::string, std::vector<std::string>, std::less<>> inline_hash_sources);

  // The bytes of the file at `path` (with its leading "/"), or none.
  [[nodiscard]] std::optional<std::span<const unsigned char>> get(std::string_view path) const;

  // The page-script hash source, such as "'sha256-…'".
  [[nodiscard]] const std::string& script_hash_source() const { return script_hash_source_; }

  // The hash sources of the inline scripts and styles of the HTML file at `path`; none when the
  // path is not an HTML file of the table.
  [[nodiscard]] const std::vector<std::string>* inline_hash_sources(std::string_view path) const;

  [[nodiscard]] const std::vector<PageFile>& files() const { return files_; }

 private:
  std::vector<PageFile> files_;
  std::map<std::string_view, std::span<const unsigned char>, std::less<>> by_path_;
  std::string script_hash_source_;
  std::map<std::string, std::vector<std::string>, std::less<>> inline_hash_sources_;
};

}  // namespace murv::config
