// Packs a .wotmod package with libzip: a ZIP archive whose entries are all stored without
// compression, in the order of a list file, with one fixed timestamp and no archive comment, so
// that the same sources always give the same bytes.
//
//   murv_pack_wotmod <output.wotmod> <source folder> <list file>
//
// The list file names one entry a line, as its path inside the package with "/" between folders.
// A name that ends in "/" is a folder entry; any other name is a file read from the source folder.
// Blank lines and lines that begin with "#" are skipped. The first entry must be meta.xml, the
// package's manifest, which the game and the updater look for first.

#include <zip.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// 2025-01-01 00:00:00 in the MS-DOS date and time fields of a ZIP header, set as they are so that
// the time zone of the build plays no part.
constexpr std::uint16_t DOS_DATE = ((2025 - 1980) << 9) | (1 << 5) | 1;
constexpr std::uint16_t DOS_TIME = 0;

struct Entry {
  std::string name;
  std::string data;
  bool folder = false;
};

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
    entries.push_back(std::move(entry));
  }
  if (entries.empty() || entries.front().name != "meta.xml") {
    std::cerr << "murv_pack_wotmod: the first entry of " << list_path << " must be meta.xml\n";
    return false;
  }
  return true;
}

void report(const char* what, zip_t* archive) {
  std::cerr << "murv_pack_wotmod: " << what << ": " << zip_strerror(archive) << "\n";
}

// Adds one entry, stored, with the fixed time. libzip keeps a pointer to the entry's bytes until
// the archive is closed.
bool add_entry(zip_t* archive, const Entry& entry) {
  zip_int64_t index = -1;
  if (entry.folder) {
    index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_GUESS);
  } else {
    zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
    if (source == nullptr) {
      report("cannot add an entry", archive);
      return false;
    }
    index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
      zip_source_free(source);
    }
  }
  if (index < 0) {
    report(entry.name.c_str(), archive);
    return false;
  }
  const auto at = static_cast<zip_uint64_t>(index);
  if (zip_set_file_compression(archive, at, ZIP_CM_STORE, 0) != 0 ||
      zip_file_set_dostime(archive, at, DOS_TIME, DOS_DATE, 0) != 0) {
    report(entry.name.c_str(), archive);
    return false;
  }
  return true;
}

// Writes the package. libzip writes to a temporary file beside the output and renames it only
// once the archive is whole, so that an interrupted run never leaves a partial package.
bool pack(const std::string& output, const std::vector<Entry>& entries) {
  int error = 0;
  zip_t* archive = zip_open(output.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_error_t described;
    zip_error_init_with_code(&described, error);
    std::cerr << "murv_pack_wotmod: cannot write " << output << ": "
              << zip_error_strerror(&described) << "\n";
    zip_error_fini(&described);
    return false;
  }
  for (const Entry& entry : entries) {
    if (!add_entry(archive, entry)) {
      zip_discard(archive);
      return false;
    }
  }
  if (zip_close(archive) != 0) {
    report(("cannot write " + output).c_str(), archive);
    zip_discard(archive);
    return false;
  }
  return true;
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
  if (!pack(output, entries)) {
    return 1;
  }
  return 0;
}
