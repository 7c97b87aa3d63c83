/*
 * Checks how env_folder turns an environment value of the Wine machine into a folder on the host.
 */
#include "engine/game/env_folder.h"

#include <gtest/gtest.h>

#include "tests/support/wine_machine.h"

namespace murv {
namespace {

using EnvFolderTest = test::TempDirTest;
using test::WineMachine;

TEST_F(EnvFolderTest, EnvFolderTakesNativeAndDriveValues) {
  WineMachine machine(temp_.path());
  const std::filesystem::path c = machine.add_drive('C');
  struct Case {
    std::optional<std::string> value;
    std::optional<std::filesystem::path> expected;
  };
  // An unset or empty value names no folder; a native absolute path is kept as it is; a drive path
  // maps below that drive's folder, and a drive that the machine lacks gives nothing.
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"", std::nullopt},  // an empty value names no folder
      {"\xFF", std::nullopt},
      {"/srv/ProgramData", std::filesystem::path("/srv/ProgramData")},
      {R"(C:\ProgramData)", c / "ProgramData"},
      {R"(Q:\ProgramData)", std::nullopt},  // no drive Q
  };
  for (const Case& c : cases) {
    // The one variable is set anew for each case before the lookup.
    machine.set_env("ProgramData", c.value);
    EXPECT_EQ(env_folder("ProgramData"), c.expected) << "value: " << c.value.value_or("(unset)");
  }
}

}  // namespace
}  // namespace murv
