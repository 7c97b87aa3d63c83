#include "tests/support/zip_fixture.h"

#include <zip.h>

#include <cstring>
#include <stdexcept>

namespace murv::test {
namespace {

// One fixed time for every entry, so that the same entries always give the same archive.
constexpr zip_uint16_t DOS_TIME = 0;
constexpr zip_uint16_t DOS_DATE = ((2025 - 1980) << 9) | (1 << 5) | 1;

zip_int32_t method_code(ZipMethod method) {
  switch (method) {
    case ZipMethod::Stored:
      return ZIP_CM_STORE;
    case ZipMethod::Deflate:
      return ZIP_CM_DEFLATE;
    case ZipMethod::Bzip2:
      return ZIP_CM_BZIP2;
  }
  return ZIP_CM_STORE;
}

// The bytes that a memory source holds after its archive was written and closed.
std::string source_bytes(zip_source_t* source) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  if (zip_source_stat(source, &stat) != 0 || zip_source_open(source) != 0) {
    throw std::runtime_error("cannot reopen the written archive");
  }
  std::string bytes(stat.size, '\0');
  const zip_int64_t got = zip_source_read(source, bytes.data(), bytes.size());
  zip_source_close(source);
  if (got < 0 || static_cast<zip_uint64_t>(got) != stat.size) {
    throw std::runtime_error("cannot read the written archive");
  }
  return bytes;
}

// Whether this libzip writes the entry's method itself. The Windows build's libzip has no bzip2.
bool writes_method(ZipMethod method) {
  return zip_compression_method_supported(method_code(method), 1) != 0;
}

// Sets the compression method of the entry `name` in its local header and in its directory
// record, leaving its data as it is: an entry that a reader of stored and Deflate entries only
// must refuse by its method alone.
void mark_method(std::string& archive, std::string_view name, ZipMethod method) {
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::size_t>(static_cast<unsigned char>(archive[at]) |
                                    static_cast<unsigned char>(archive[at + 1]) << 8);
  };
  struct Record {
    std::string_view signature;
    std::size_t method_at;
    std::size_t name_length_at;
    std::size_t name_at;
  };
  const zip_int32_t code = method_code(method);
  for (const Record& record :
       {Record{{"PK\x03\x04", 4}, 8, 26, 30}, Record{{"PK\x01\x02", 4}, 10, 28, 46}}) {
    for (std::size_t at = archive.find(record.signature); at != std::string::npos;
         at = archive.find(record.signature, at + 4)) {
      if (at + record.name_at + name.size() <= archive.size() &&
          le16(at + record.name_length_at) == name.size() &&
          archive.compare(at + record.name_at, name.size(), name) == 0) {
        archive[at + record.method_at] = static_cast<char>(code & 0xFF);
        archive[at + record.method_at + 1] = static_cast<char>(code >> 8);
      }
    }
  }
}

}  // namespace

ZipBuilder& ZipBuilder::add(std::string name, std::string data, ZipMethod method) {
  entries_.push_back({std::move(name), std::move(data), method, false, false});
  return *this;
}

ZipBuilder& ZipBuilder::add_encrypted(std::string name, std::string data) {
  entries_.push_back({std::move(name), std::move(data), ZipMethod::Stored, true, false});
  return *this;
}

ZipBuilder& ZipBuilder::add_folder(std::string name) {
  entries_.push_back({std::move(name), {}, ZipMethod::Stored, false, true});
  return *this;
}

std::string ZipBuilder::build() const {
  // libzip writes nothing at all for an archive without entries; such an archive is its end
  // record alone.
  if (entries_.empty()) {
    return std::string("PK\x05\x06", 4) + std::string(18, '\0');
  }
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (source == nullptr) {
    throw std::runtime_error(zip_error_strerror(&error));
  }
  zip_t* archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    throw std::runtime_error(zip_error_strerror(&error));
  }
  // Kept past zip_close, which writes the archive into it and would otherwise free it.
  zip_source_keep(source);
  for (const Entry& entry : entries_) {
    zip_int64_t index = -1;
    if (entry.folder) {
      index = zip_dir_add(archive, entry.name.c_str(), 0);
    } else {
      // The archive copies nothing: the entry's bytes live in this builder until zip_close.
      zip_source_t* data = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
      index = data == nullptr ? -1 : zip_file_add(archive, entry.name.c_str(), data, 0);
      if (index < 0) {
        zip_source_free(data);
      }
    }
    const ZipMethod written = writes_method(entry.method) ? entry.method : ZipMethod::Stored;
    if (index < 0 || zip_set_file_compression(archive, index, method_code(written), 0) != 0 ||
        zip_file_set_dostime(archive, index, DOS_TIME, DOS_DATE, 0) != 0 ||
        (entry.encrypted &&
         zip_file_set_encryption(archive, index, ZIP_EM_AES_256, "secret") != 0)) {
      const std::string text = zip_strerror(archive);
      zip_discard(archive);
      zip_source_free(source);
      throw std::runtime_error("cannot add " + entry.name + ": " + text);
    }
  }
  if (zip_close(archive) != 0) {
    const std::string text = zip_strerror(archive);
    zip_discard(archive);
    zip_source_free(source);
    throw std::runtime_error("cannot write the archive: " + text);
  }
  std::string bytes = source_bytes(source);
  zip_source_free(source);
  // An entry of a method that this libzip cannot write is written stored and marked afterwards.
  for (const Entry& entry : entries_) {
    if (!entry.folder && !writes_method(entry.method)) {
      mark_method(bytes, entry.name, entry.method);
    }
  }
  return bytes;
}

ZipListing list_zip(std::string_view bytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive = source == nullptr ? nullptr : zip_open_from_source(source, ZIP_RDONLY, &error);
  if (archive == nullptr) {
    zip_source_free(source);
    const std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    throw std::runtime_error("list_zip: " + text);
  }
  ZipListing listing;
  int comment_length = 0;
  if (const char* comment = zip_get_archive_comment(archive, &comment_length, ZIP_FL_ENC_RAW)) {
    listing.comment.assign(comment, static_cast<std::size_t>(comment_length));
  }
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    zip_stat_index(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW, &stat);
    listing.entries.push_back({stat.name, stat.comp_method, stat.encryption_method != ZIP_EM_NONE});
  }
  zip_discard(archive);
  return listing;
}

std::string meta_xml(std::string_view id, std::string_view version) {
  std::string text = "<root>\n  <id>";
  text += id;
  text += "</id>\n  <version>";
  text += version;
  text +=
      "</version>\n  <name>Test package</name>\n"
      "  <description>A package made by a test.</description>\n</root>\n";
  return text;
}

std::string package_with_manifest(std::string_view manifest) {
  return ZipBuilder().add("meta.xml", std::string(manifest)).build();
}

std::string package_of(std::string_view id, std::string_view version) {
  return ZipBuilder()
      .add("meta.xml", meta_xml(id, version))
      .add_folder("res")
      .add("res/readme.txt", "A file of a test package.\n")
      .build();
}

void flip_byte(std::string& bytes, std::string_view needle, std::size_t offset) {
  const std::size_t at = bytes.find(needle);
  if (at == std::string::npos || offset >= needle.size()) {
    throw std::runtime_error("flip_byte: the text is not in the archive");
  }
  bytes[at + offset] = static_cast<char>(bytes[at + offset] ^ 1);
}

}  // namespace murv::test
