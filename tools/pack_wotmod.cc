// Packs a .wotmod package: a ZIP archive whose entries are all stored without compression, in the
// order of a list file, with one fixed timestamp and no archive comment, so that the same sources
// always give the same bytes.
//
//   murv_pack_wotmod <output.wotmod> <source folder> <list file>
//
// The list file names one entry a line, as its path inside the package with "/" between folders.
// A name that ends in "/" is a folder entry; any other name is a file read from the source folder.
// Blank lines and lines that begin with "#" are skipped. The first entry must be meta.xml, the
// package's manifest, which the game and the updater look for first.

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 2025-01-01 00:00:00 in the MS-DOS date and time fields of a ZIP header.
constexpr std::uint16_t DOS_DATE = ((2025 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint16_t DOS_TIME = 0;
// "Version 1.0" is all a stored entry needs; "made by" says MS-DOS attributes, version 2.0.
constexpr std::uint16_t VERSION_NEEDED = 10;
constexpr std::uint16_t VERSION_MADE_BY = 20;
constexpr std::uint32_t DOS_DIRECTORY_ATTRIBUTE = 0x10;

struct Entry {
  std::string name;
  std::string data;
  bool folder = false;
  std::uint32_t crc = 0;
  std::uint32_t offset = 0;
};

std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) {
        c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      }
      t[i] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const unsigned char byte : bytes) {
    crc = table[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

void put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

bool read_file(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), {});
  return !in.bad();
}

// A name inside the package must be relative and must not climb out of its folder.
bool valid_entry_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
    return false;
  }
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string_view::npos) {
      end = name.size();
    }
    const std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool read_entries(const std::string& source_dir, const std::string& list_path,
                  std::vector<Entry>& entries) {
  std::ifstream list(list_path);
  if (!list) {
    std::cerr << "murv_pack_wotmod: cannot read " << list_path << "\n";
    return false;
  }
  std::string line;
  while (std::getline(list, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    Entry entry;
    entry.folder = line.back() == '/';
    entry.name = line;
    const std::string_view checked =
        entry.folder ? std::string_view(line).substr(0, line.size() - 1) : std::string_view(line);
    if (!valid_entry_name(checked)) {
      std::cerr << "murv_pack_wotmod: bad entry name \"" << line << "\"\n";
      return false;
    }
    if (!entry.folder && !read_file(source_dir + "/" + entry.name, entry.data)) {
      std::cerr << "murv_pack_wotmod: cannot read " << source_dir << "/" << entry.name << "\n";
      return false;
    }
    entry.crc = crc32(entry.data);
    entries.push_back(std::move(entry));
  }
  if (entries.empty() || entries.front().name != "meta.xml") {
    std::cerr << "murv_pack_wotmod: the first entry of " << list_path << " must be meta.xml\n";
    return false;
  }
  return true;
}

void put_common_header(std::string& out, const Entry& entry) {
  put16(out, VERSION_NEEDED);
  put16(out, 0);  // flags
  put16(out, 0);  // method: stored
  put16(out, DOS_TIME);
  put16(out, DOS_DATE);
  put32(out, entry.crc);
  put32(out, static_cast<std::uint32_t>(entry.data.size()));  // compressed size
  put32(out, static_cast<std::uint32_t>(entry.data.size()));  // uncompressed size
  put16(out, static_cast<std::uint32_t>(entry.name.size()));
  put16(out, 0);  // extra field length
}

// The whole archive, or an empty text when it would need the ZIP64 extensions.
std::string pack(std::vector<Entry>& entries) {
  constexpr std::uint64_t limit = std::numeric_limits<std::uint32_t>::max();
  std::string out;
  for (Entry& entry : entries) {
    if (out.size() + 30 + entry.name.size() + entry.data.size() > limit) {
      return {};
    }
    entry.offset = static_cast<std::uint32_t>(out.size());
    put32(out, 0x04034b50);
    put_common_header(out, entry);
    out += entry.name;
    out += entry.data;
  }
  const std::uint64_t directory_offset = out.size();
  for (const Entry& entry : entries) {
    put32(out, 0x02014b50);
    put16(out, VERSION_MADE_BY);
    put_common_header(out, entry);
    put16(out, 0);  // comment length
    put16(out, 0);  // disk number
    put16(out, 0);  // internal attributes
    put32(out, entry.folder ? DOS_DIRECTORY_ATTRIBUTE : 0);
    put32(out, entry.offset);
    out += entry.name;
  }
  const std::uint64_t directory_size = out.size() - directory_offset;
  if (entries.size() >= 0xFFFF || out.size() + 22 > limit) {
    return {};
  }
  put32(out, 0x06054b50);
  put16(out, 0);  // this disk
  put16(out, 0);  // disk of the central directory
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put16(out, static_cast<std::uint32_t>(entries.size()));
  put32(out, static_cast<std::uint32_t>(directory_size));
  put32(out, static_cast<std::uint32_t>(directory_offset));
  put16(out, 0);  // comment length
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: murv_pack_wotmod <output.wotmod> <source folder> <list file>\n";
    return 2;
  }
  const std::string output = argv[1];
  std::vector<Entry> entries;
  if (!read_entries(argv[2], argv[3], entries)) {
    return 1;
  }
  const std::string archive = pack(entries);
  if (archive.empty()) {
    std::cerr << "murv_pack_wotmod: the package is too large for a plain ZIP archive\n";
    return 1;
  }
  // Write to a temporary name first so that an interrupted run never leaves a partial package.
  const std::string temporary = output + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    std::cerr << "murv_pack_wotmod: cannot write " << temporary << "\n";
    return 1;
  }
  const bool written = std::fwrite(archive.data(), 1, archive.size(), out) == archive.size();
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "murv_pack_wotmod: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
