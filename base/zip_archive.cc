#include "base/zip_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/text.h"

namespace murv {
namespace {

std::string take_error_text(zip_error_t& error) {
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

std::string error_text(int zip_code, int system_code = 0) {
  zip_error_t error;
  zip_error_init(&error);
  zip_error_set(&error, zip_code, system_code);
  return take_error_text(error);
}

}  // namespace

// What an archive reads from. A file is read through a libzip source of our own, so that the file
// stays ours to close whatever libzip does; bytes in memory need no state beyond libzip's own.
struct ZipArchive::Input {
  std::optional<platform::InputFile> file;
  std::uint64_t size = 0;
  std::uint64_t position = 0;
  zip_error_t error{};
  // libzip reads a central directory that does not fit its first read in small pieces, a header
  // and then a name for each entry; serving those from one block of the file saves a system call
  // for each.
  static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
  std::vector<unsigned char> block;
  std::uint64_t block_start = 0;

  Input() { zip_error_init(&error); }
  ~Input() { zip_error_fini(&error); }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  static zip_int64_t callback(void* self, void* data, zip_uint64_t length,
                              zip_source_cmd_t command) {
    return static_cast<Input*>(self)->serve(data, length, command);
  }

  zip_int64_t serve(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      case ZIP_SOURCE_OPEN:
        position = 0;
        return 0;
      case ZIP_SOURCE_READ:
        return read(static_cast<unsigned char*>(data), length);
      case ZIP_SOURCE_CLOSE:
      case ZIP_SOURCE_FREE:
        return 0;
      case ZIP_SOURCE_STAT: {
        zip_stat_t* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = size;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&error, data, length);
      case ZIP_SOURCE_SEEK: {
        const zip_int64_t target =
            zip_source_seek_compute_offset(position, size, data, length, &error);
        if (target < 0) {
          return -1;
        }
        position = static_cast<std::uint64_t>(target);
        return 0;
      }
      case ZIP_SOURCE_TELL:
        return static_cast<zip_int64_t>(position);
      case ZIP_SOURCE_ACCEPT_EMPTY:
        // An empty file is no archive (libzip would otherwise take it for an empty one).
        return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS,
                                              ZIP_SOURCE_ACCEPT_EMPTY, -1);
      default:
        zip_error_set(&error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
  }

  zip_int64_t read(unsigned char* data, zip_uint64_t length) {
    if (position >= size) {
      return 0;
    }
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(length, size - position));
    const bool in_block =
        position >= block_start && position + wanted <= block_start + block.size();
    if (!in_block && wanted >= BLOCK_SIZE) {
      return read_from_file(data, wanted);
    }
    if (!in_block) {
      block.resize(static_cast<std::size_t>(std::min<std::uint64_t>(BLOCK_SIZE, size - position)));
      auto got = file->read_at(position, block);
      if (!got) {
        block.clear();
        zip_error_set(&error, ZIP_ER_READ, got.error().value());
        return -1;
      }
      block.resize(*got);
      block_start = position;
    }
    const std::size_t count = std::min<std::size_t>(
        wanted, static_cast<std::size_t>(block_start + block.size() - position));
    std::memcpy(data, block.data() + (position - block_start), count);
    position += count;
    return static_cast<zip_int64_t>(count);
  }

  zip_int64_t read_from_file(unsigned char* data, std::size_t wanted) {
    auto got = file->read_at(position, {data, wanted});
    if (!got) {
      zip_error_set(&error, ZIP_ER_READ, got.error().value());
      return -1;
    }
    position += *got;
    return static_cast<zip_int64_t>(*got);
  }
};

ZipArchive::ZipArchive(std::unique_ptr<Input> input, zip_t* archive)
    : input_(std::move(input)), archive_(archive) {}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : input_(std::move(other.input_)), archive_(std::exchange(other.archive_, nullptr)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    if (archive_ != nullptr) {
      zip_discard(archive_);
    }
    archive_ = std::exchange(other.archive_, nullptr);
    input_ = std::move(other.input_);
  }
  return *this;
}

ZipArchive::~ZipArchive() {
  // Read-only: nothing to write back, so the archive is discarded rather than closed.
  if (archive_ != nullptr) {
    zip_discard(archive_);
  }
}

namespace {

// Opens an archive over a source, which it takes over on every path.
Result<zip_t*> open_source(zip_source_t* source) {
  zip_error_t error;
  zip_error_init(&error);
  zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    return fail(take_error_text(error));
  }
  zip_error_fini(&error);
  return archive;
}

}  // namespace

Result<ZipArchive> ZipArchive::open_bytes(std::span<const unsigned char> bytes) {
  // libzip takes an empty source for an empty archive; an empty package is not one.
  if (bytes.empty()) {
    return fail(error_text(ZIP_ER_NOZIP));
  }
  zip_error_t error;
  zip_error_init(&error);
  // No free function: libzip reads the caller's bytes where they are.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source == nullptr) {
    return fail(take_error_text(error));
  }
  zip_error_fini(&error);
  return ZipArchive(nullptr, MURV_TRY(open_source(source)));
}

Result<ZipArchive> ZipArchive::open_file(platform::InputFile file) {
  auto input = std::make_unique<Input>();
  auto size = file.size();
  if (!size) {
    return fail(error_text(ZIP_ER_READ, size.error().value()));
  }
  input->file.emplace(std::move(file));
  input->size = *size;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_function_create(&Input::callback, input.get(), &error);
  if (source == nullptr) {
    return fail(take_error_text(error));
  }
  zip_error_fini(&error);
  zip_t* archive = MURV_TRY(open_source(source));
  return ZipArchive(std::move(input), archive);
}

std::optional<std::uint64_t> ZipArchive::find(std::string_view name) const {
  // libzip's name lookup stops at a NUL byte, so such a name could never match exactly.
  if (name.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  // The raw flag compares the stored name bytes as they are, without decoding or case folding.
  const std::string key(name);
  const zip_int64_t index = zip_name_locate(archive_, key.c_str(), ZIP_FL_ENC_RAW);
  if (index < 0) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(index);
}

Result<ZipEntry> ZipArchive::open_entry(std::uint64_t index) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_stat_index(archive_, index, 0, &stat) != 0) {
    return fail(zip_strerror(archive_));
  }
  // libzip would also decode bzip2 and others, and decrypt with a default password; a package
  // entry is stored or Deflate and never encrypted.
  if ((stat.valid & ZIP_STAT_COMP_METHOD) == 0 ||
      (stat.comp_method != ZIP_CM_STORE && stat.comp_method != ZIP_CM_DEFLATE)) {
    return fail(error_text(ZIP_ER_COMPNOTSUPP));
  }
  if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) == 0 || stat.encryption_method != ZIP_EM_NONE) {
    return fail(error_text(ZIP_ER_ENCRNOTSUPP));
  }
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (file == nullptr) {
    return fail(zip_strerror(archive_));
  }
  return ZipEntry(file);
}

ZipEntry::ZipEntry(ZipEntry&& other) noexcept : file_(std::exchange(other.file_, nullptr)) {}

ZipEntry& ZipEntry::operator=(ZipEntry&& other) noexcept {
  if (this != &other) {
    if (file_ != nullptr) {
      zip_fclose(file_);
    }
    file_ = std::exchange(other.file_, nullptr);
  }
  return *this;
}

ZipEntry::~ZipEntry() {
  if (file_ != nullptr) {
    zip_fclose(file_);
  }
}

std::expected<std::string, ZipReadFailure> ZipEntry::read_text() {
  std::string text;
  char buffer[16384];
  for (;;) {
    const zip_int64_t got = zip_fread(file_, buffer, sizeof buffer);
    if (got < 0) {
      zip_error_t* error = zip_file_get_error(file_);
      // libzip looks for an entry's data only at its first read; a position outside the archive
      // fails there as an invalid or failed seek.
      const int code = zip_error_code_zip(error);
      const bool unreachable = code == ZIP_ER_INVAL || code == ZIP_ER_SEEK;
      return std::unexpected(ZipReadFailure{
          unreachable ? ZipReadFailure::Kind::Unreachable : ZipReadFailure::Kind::Damaged,
          zip_error_strerror(error)});
    }
    if (got == 0) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  if (!is_valid_utf8(text)) {
    return std::unexpected(ZipReadFailure{ZipReadFailure::Kind::Damaged, "Invalid UTF-8 text"});
  }
  return text;
}

}  // namespace murv
