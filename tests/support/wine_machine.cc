/*
 * Builds a Wine-style prefix and home below a test folder and writes game folders for the search
 * to find. WineMachine creates home and wine/dosdevices and routes every environment change
 * through set_env. set_env keeps one ScopedEnv per change so that destruction undoes them all.
 * DriveCFolder decides when it is made whether it owns its folder and removes it only in that
 * case.
 */
#include "tests/support/wine_machine.h"

#include <fstream>
#include <stdexcept>

namespace murv::test {

WineMachine::WineMachine(std::filesystem::path root) : root_(std::move(root)) {
  std::filesystem::create_directories(home());
  std::filesystem::create_directories(prefix() / "dosdevices");
  set_env("WINEPREFIX", prefix().string());
  set_env("HOME", home().string());
  for (const char* name : {"ProgramData", "APPDATA", "ProgramFiles(x86)", "ProgramFiles"}) {
    set_env(name, std::nullopt);
  }
}

WineMachine::~WineMachine() {
  // Newest first, so that a variable set twice ends with its value from before the machine.
  while (!env_.empty()) {
    env_.pop_back();
  }
}

std::filesystem::path WineMachine::add_drive(char letter) const {
  // Setting bit 0x20 lowercases an ASCII letter, so 'C' (0x43) becomes 'c' (0x63) and gives
  // drive_c and dosdevices/c:; a lowercase letter stays as it is.
  const char lower = static_cast<char>(letter | 0x20);
  const std::string drive_folder = std::string("drive_") + lower;
  std::filesystem::create_directories(prefix() / drive_folder);
  const std::filesystem::path link = prefix() / "dosdevices" / std::string{lower, ':'};
  // symlink_status looks at the link itself, so a link already there, even one that points
  // nowhere, is kept and a repeat call for the same letter does not throw.
  if (!std::filesystem::exists(std::filesystem::symlink_status(link))) {
    std::filesystem::create_directory_symlink(std::filesystem::path("..") / drive_folder, link);
  }
  return link;
}

void WineMachine::set_env(std::string name, std::optional<std::string> value) {
  env_.push_back(std::make_unique<ScopedEnv>(std::move(name), std::move(value)));
}

DriveCFolder::DriveCFolder(std::filesystem::path path) : path_(std::move(path)) {
  std::error_code error;
  // A folder whose presence cannot be told is not taken as the fixture's either.
  owned_ = !std::filesystem::exists(path_, error) && !error;
}

DriveCFolder::~DriveCFolder() {
  if (owned_) {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
}

void write_file(const std::filesystem::path& path, std::string_view content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path.string());
  }
}

void write_game_root(const std::filesystem::path& folder, std::string_view version,
                     bool exe_in_win64) {
  write_file(exe_in_win64 ? folder / "win64" / "WorldOfTanks.exe" : folder / "WorldOfTanks.exe",
             "MZ");
  write_file(folder / "version.xml", "<version.xml>\n  <version> v." + std::string(version) +
                                         " #1234</version>\n</version.xml>\n");
}

}  // namespace murv::test
