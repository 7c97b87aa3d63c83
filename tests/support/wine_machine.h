#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"

namespace murv::test {

// A Windows PC as the game search sees it on Linux, all below one folder: a Wine prefix with its
// drives, a home folder, and the environment (WINEPREFIX, HOME, and the launcher variables
// ProgramData, APPDATA, ProgramFiles(x86), ProgramFiles, which start unset) pointed at them for
// the life of the object.
class WineMachine {
 public:
  explicit WineMachine(std::filesystem::path root);
  ~WineMachine();
  WineMachine(const WineMachine&) = delete;
  WineMachine& operator=(const WineMachine&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path home() const { return root_ / "home"; }
  std::filesystem::path prefix() const { return root_ / "wine"; }

  // Creates drive `letter` as Wine does, the folder drive_<letter> in the prefix with the link
  // dosdevices/<letter>: to it, and returns the drive's root as the search sees it (the link).
  std::filesystem::path add_drive(char letter) const;

  // Sets (or with none, unsets) an environment variable until the object goes.
  void set_env(std::string name, std::optional<std::string> value);

 private:
  std::filesystem::path root_;
  std::vector<std::unique_ptr<ScopedEnv>> env_;
};

// A folder below the root of Windows' own drive C (under Wine, the prefix's drive_c), removed with
// everything in it when the object goes: where a Windows test puts a game that only the search of
// the drives finds. Only a folder that was not there when the object was made is its own: on a
// real PC, C:\Games may hold the user's games, so a folder found in place is left as it is (and
// the test, which checks that it was absent, fails). The test programs that make one take turns
// (the ctest resource lock "game-search-places").
class DriveCFolder {
 public:
  explicit DriveCFolder(std::filesystem::path path);
  ~DriveCFolder();
  DriveCFolder(const DriveCFolder&) = delete;
  DriveCFolder& operator=(const DriveCFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool owned_;
};

// Writes a complete game root into `folder`: WorldOfTanks.exe (in win64 when asked) and a
// version.xml that gives `version`.
void write_game_root(const std::filesystem::path& folder, std::string_view version = "1.22.0.1",
                     bool exe_in_win64 = false);

// Writes a file with `content`, creating the folders above it.
void write_file(const std::filesystem::path& path, std::string_view content);

}  // namespace murv::test
