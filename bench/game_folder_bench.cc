// The full game-folder search runs whenever the stored game path no longer checks: it lists the
// Games folder of every drive, walks the Game Center's data folders reading launcher files, and
// reads the Steam libraries. This measures find_game_folder over a generated PC under Wine: 26
// drives whose Games folders hold a few hundred entries each, a Game Center tree of a few hundred
// launcher files, and Steam libraries; and, for scale, the check of a stored path that still holds.
//
// To compare with find(1) over the same data, keep the tree and time both (the three find
// commands list the same Games entries, read the same launcher files and test the same Steam
// folders):
//   MURV_BENCH_TREE=/tmp/murv-game-tree build/bench/bench_game_folder
//   T=/tmp/murv-game-tree/wine/dosdevices
//   time { find -L $T/?:/Games -mindepth 1 -maxdepth 1 -type d -iname 'world_of_tanks*';
//     find -L $T/c:/ProgramData/Wargaming.net/GameCenter -maxdepth 4 -type f
//       '(' -iname '*.xml' -o -iname '*.json' ')' -size -512001c
//       -exec grep -aoiE '[a-z]:[\\][a-z0-9 ._/\\-]*world_of_tanks[a-z0-9 ._/\\-]*' {} + ;
//     find -L $T/?:/SteamLibrary $T/?:/Steam -path '*/steamapps/common/World of Tanks' -prune; }
// (join the second command's three lines into one). find does less than the search (no root
// checks, no canonicalisation, no version.xml reads), so the search should stay within a small
// multiple of its real time; on the development machine it took less (about 70 ms against
// 260 ms). The benchmark's label is the folder found.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "bench/paired.h"
#include "engine/game/game_folder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wine_machine.h"

namespace murv {
namespace {

constexpr int GAMES_ENTRIES = 300;
constexpr int LAUNCHER_FILES = 300;
// The search beside find(1) runs over this tree and one ten times its size.
constexpr int SCALES[] = {1, 10};

using test::write_file;
using test::write_game_root;

void write_games_folder(const std::filesystem::path& games, int scale) {
  for (int i = 0; i < GAMES_ENTRIES * scale; ++i) {
    const std::string n = std::to_string(i);
    if (i % 30 == 0) {
      write_file(games / ("readme_" + n + ".txt"), "x");
    } else if (i % 8 == 0) {
      // Named like a client but not one: each is checked and its subfolders listed.
      write_file(games / ("World_of_Tanks_Backup_" + n) / "res" / "packages.txt", "x");
    } else {
      write_file(games / ("Game_" + n) / "game.exe", "MZ");
    }
  }
}

// A Game Center file of a few kilobytes, with one path to a client among other paths.
std::string launcher_text(int i) {
  std::string text = "{\n  \"id\": \"app-" + std::to_string(i) + "\",\n";
  for (int line = 0; line < 40; ++line) {
    text += "  \"asset_" + std::to_string(line) +
            "\": \"C:\\\\Program Files\\\\Wargaming.net\\\\GameCenter\\\\res\\\\x.dll\",\n";
  }
  text += i % 50 == 0
              ? "  \"install\": \"D:\\\\Games\\\\World_of_Tanks_EU\\\\WorldOfTanks.exe\"\n"
              : "  \"install\": \"F:\\\\Old\\\\World_of_Tanks_" + std::to_string(i) + "\"\n";
  return text + "}\n";
}

void write_game_center(const std::filesystem::path& game_center, int scale) {
  // Three folders at each of four levels below the root: the fourth level is too deep to read.
  for (int i = 0; i < LAUNCHER_FILES * scale; ++i) {
    std::filesystem::path folder = game_center;
    for (int level = 0; level < i % 5; ++level) {
      folder /= "level" + std::to_string(level) + "_" + std::to_string(i % 3);
    }
    write_file(folder / ("file_" + std::to_string(i) + (i % 2 ? ".json" : ".xml")),
               launcher_text(i));
  }
}

void write_pc(const test::WineMachine& machine, int scale) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    write_games_folder(machine.add_drive(letter) / "Games", scale);
  }
  const std::filesystem::path d = machine.add_drive('D');
  write_game_root(d / "Games" / "World_of_Tanks_NA");
  write_game_root(d / "Games" / "World_of_Tanks_EU");
  write_game_center(machine.add_drive('C') / "ProgramData" / "Wargaming.net" / "GameCenter", scale);
  write_file(machine.home() / ".local" / "share" / "Steam" / "steamapps" / "libraryfolders.vdf",
             "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"E:\\\\Steam\"\n\t}\n}\n");
  write_game_root(machine.add_drive('E') / "Steam" / "steamapps" / "common" / "World of Tanks");
}

// The generated PC: kept in MURV_BENCH_TREE (below it, for a larger scale, in scale-<n>) when
// that is set, and generated there only once; else in a temporary folder that goes with the object.
class BenchPc {
 public:
  explicit BenchPc(int scale = 1) : root_(tree_root(scale)), machine_(root_) {
    machine_.set_env("ProgramData", R"(C:\ProgramData)");
    if (!std::filesystem::exists(root_ / "complete")) {
      write_pc(machine_, scale);
      write_file(root_ / "complete", "");
    }
  }

  const test::WineMachine& machine() const { return machine_; }

 private:
  std::filesystem::path tree_root(int scale) const {
    if (const char* kept = std::getenv("MURV_BENCH_TREE")) {
      std::filesystem::path root = kept;
      if (scale != 1) {
        root /= "scale-" + std::to_string(scale);
      }
      std::filesystem::create_directories(root);
      return root;
    }
    return temp_.path();
  }

  test::TempDir temp_;
  std::filesystem::path root_;
  test::WineMachine machine_;
};

void find_game_folder_full_search(benchmark::State& state) {
  const BenchPc pc;
  std::string found;
  for (auto _ : state) {
    const Result<GameInfo> game = find_game_folder(std::nullopt);
    if (!game) {
      state.SkipWithError(game.error().c_str());
      return;
    }
    found = display_path(game->path);
    benchmark::DoNotOptimize(found);
  }
  state.SetLabel(found);
}
BENCHMARK(find_game_folder_full_search)->Unit(benchmark::kMillisecond);

void find_game_folder_stored_path(benchmark::State& state) {
  const BenchPc pc;
  const std::string stored =
      (pc.machine().prefix() / "drive_d" / "Games" / "World_of_Tanks_EU").string();
  for (auto _ : state) {
    const Result<GameInfo> game = find_game_folder(stored);
    if (!game) {
      state.SkipWithError(game.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(game->version);
  }
  state.SetLabel(stored);
}
BENCHMARK(find_game_folder_stored_path)->Unit(benchmark::kMicrosecond);

// The three find commands of the comment at the top, over the tree of `pc`, run by the shell
// (std::system hands the text to sh).
bool run_find(const BenchPc& pc) {
  const std::string t = (pc.machine().prefix() / "dosdevices").string();
  const std::string script =
      "T='" + t +
      "'; "
      "find -L $T/?:/Games -mindepth 1 -maxdepth 1 -type d -iname 'world_of_tanks*'; "
      "find -L $T/c:/ProgramData/Wargaming.net/GameCenter -maxdepth 4 -type f "
      "'(' -iname '*.xml' -o -iname '*.json' ')' -size -512001c "
      "-exec grep -aoiE '[a-z]:[\\\\][a-z0-9 ._/\\\\-]*world_of_tanks[a-z0-9 ._/\\\\-]*' {} + ; "
      "find -L $T/?:/SteamLibrary $T/?:/Steam -path '*/steamapps/common/World of Tanks' -prune; "
      "true";
  const std::string command = "{ " + script + "; } >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// The full search against find(1) over the same tree, at one and at ten times its size; goal: at
// or below find (ratio 1.0), so that the search grows no faster than find does.
void full_search_against_find(benchmark::State& state) {
  const BenchPc pc(static_cast<int>(state.range(0)));
  bench::run_paired(
      state, [] { return find_game_folder(std::nullopt).has_value(); },
      [&] { return run_find(pc); }, 1.0);
}
BENCHMARK(full_search_against_find)
    ->Arg(SCALES[0])
    ->Arg(SCALES[1])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace murv
