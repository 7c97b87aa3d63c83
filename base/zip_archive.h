#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/platform/files.h"
#include "base/result.h"

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;

// A read-only view of a ZIP archive: its central directory, and entries read on request. Failure
// texts are the ZIP library's own descriptions.
namespace murv {

class ZipEntry;

class ZipArchive {
 public:
  // Opens an archive held in memory, in place: the bytes must outlive the archive.
  [[nodiscard]] static Result<ZipArchive> open_bytes(std::span<const unsigned char> bytes);
  // Opens an archive from an open file, which the archive takes over: the file is closed when
  // the archive goes, or at once when the archive cannot be opened.
  [[nodiscard]] static Result<ZipArchive> open_file(platform::InputFile file);

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  // The index of the first entry whose raw name is exactly `name`, byte for byte: letter case,
  // folders and a leading "./" all make a different name.
  [[nodiscard]] std::optional<std::uint64_t> find(std::string_view name) const;

  // Opens an entry for reading. Only stored and Deflate entries that are not encrypted open; so
  // does nothing whose local header is bad or cannot be reached.
  [[nodiscard]] Result<ZipEntry> open_entry(std::uint64_t index) const;

 private:
  struct Input;
  ZipArchive(std::unique_ptr<Input> input, zip_t* archive);

  // The archive reads from the input, so the input must go after it.
  std::unique_ptr<Input> input_;
  zip_t* archive_ = nullptr;
};

// Why an entry could not be read to its end.
struct ZipReadFailure {
  enum class Kind {
    // The entry's data could not be reached: its local header points outside the archive.
    Unreachable,
    // The data was reached but is damaged (CRC-32, Deflate stream, length), could not be read
    // from the source, or is not UTF-8 text.
    Damaged,
  };
  Kind kind = Kind::Damaged;
  std::string text;
};

// An entry opened for reading; it must not outlive its archive.
class ZipEntry {
 public:
  ZipEntry(ZipEntry&&) noexcept;
  ZipEntry& operator=(ZipEntry&&) noexcept;
  ~ZipEntry();

  // Reads the rest of the entry as UTF-8 text, checking its CRC-32 at the end.
  [[nodiscard]] std::expected<std::string, ZipReadFailure> read_text();

 private:
  friend class ZipArchive;
  explicit ZipEntry(zip_file_t* file) : file_(file) {}
  zip_file_t* file_ = nullptr;
};

}  // namespace murv
