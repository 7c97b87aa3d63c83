#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Small ZIP archives made by the tests themselves, written with libzip.
namespace murv::test {

// A Bzip2 entry is written stored and only marked as Bzip2 where libzip has no bzip2 (the Windows
// build's): a reader that takes only stored and Deflate entries refuses it by its method either
// way.
enum class ZipMethod { Stored, Deflate, Bzip2 };

class ZipBuilder {
 public:
  // Adds a file entry; `name` is the entry's name as stored, folders joined by "/".
  ZipBuilder& add(std::string name, std::string data, ZipMethod method = ZipMethod::Stored);
  // Adds a file entry encrypted with AES-256 under the password "secret".
  ZipBuilder& add_encrypted(std::string name, std::string data);
  // Adds a folder entry ("name/").
  ZipBuilder& add_folder(std::string name);

  // The whole archive. Throws when libzip cannot write it.
  [[nodiscard]] std::string build() const;

 private:
  struct Entry {
    std::string name;
    std::string data;
    ZipMethod method = ZipMethod::Stored;
    bool encrypted = false;
    bool folder = false;
  };
  std::vector<Entry> entries_;
};

// What libzip reads of an archive's directory, for checks on the form of an archive.
struct ZipListing {
  struct Entry {
    std::string name;
    int method = 0;  // the ZIP compression method: 0 stored, 8 Deflate
    bool encrypted = false;
  };
  std::vector<Entry> entries;
  std::string comment;
};
// Throws when libzip cannot open the archive.
[[nodiscard]] ZipListing list_zip(std::string_view archive);

// A manifest laid out like a real package's: root, then id, version, name and description.
[[nodiscard]] std::string meta_xml(std::string_view id, std::string_view version);

// A package that holds only the given manifest text, stored, as meta.xml.
[[nodiscard]] std::string package_with_manifest(std::string_view manifest);
// A package whose manifest has the given id and version, followed by a few small files.
[[nodiscard]] std::string package_of(std::string_view id, std::string_view version);

// Flips the lowest bit of the byte at `offset` within the first place where `needle` occurs (an
// ASCII character stays one); throws when it does not occur.
void flip_byte(std::string& bytes, std::string_view needle, std::size_t offset = 0);

[[nodiscard]] inline std::span<const unsigned char> as_bytes(std::string_view text) {
  return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}  // namespace murv::test
