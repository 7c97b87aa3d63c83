// open_bind and open_cabinet: the address handed to the opener, the texts of their failures, and
// no refresh.

#include "shell/page_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game/game_folder.h"
#include "murv/build_config.h"
#include "tests/shell/command_app.h"

namespace murv::shell {
namespace {

using nlohmann::json;
using test::AppDriver;

// The pages open on the build's own site host, while requests for data go to the MURV_API_BASE
// loopback site.
const std::string SITE = "https://" + std::string(SITE_HOST);

class PageCommands : public test::ShellAppTest {};

TEST_F(PageCommands, OpenTheSitesOwnPagesWithTheEncodedKeyAndAnswerNull) {
  // MURV_API_BASE points at the loopback site, which the pages must not follow.
  add_game("Ab-_9.~ ж");
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              EXPECT_EQ(call(driver, "open_bind"), test::resolved(nullptr));
              EXPECT_EQ(call(driver, "open_cabinet"), test::resolved(nullptr));
              // Traced for the key "Ab-_9.~ ж": letters, digits, '-' and '_' pass unchanged, '.'
              // becomes %2E, '~' becomes %7E, the space becomes %20 and 'ж' becomes its two UTF-8
              // bytes %D0%B6. The cabinet address carries no key.
              EXPECT_EQ(opened_urls(),
                        (std::vector<std::string>{SITE + "/mod.html?k=Ab-_9%2E%7E%20%D0%B6",
                                                  SITE + "/admin.html#client-mod"}));
              // Opening the pages writes no settings file.
              EXPECT_FALSE(settings_file().has_value());
              // Opening the pages sends no request to the loopback site.
              EXPECT_TRUE(site_.requests().empty());
              expect_no_status_event(driver, "after opening the pages");
            }),
            0);
}

TEST_F(PageCommands, OpenBindNeedsTheGameFolderAndTheModsKey) {
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              // With no game folder yet, the refusal is the game-not-found text.
              EXPECT_EQ(call(driver, "open_bind"),
                        test::rejected(std::string(GAME_NOT_FOUND_TEXT)));
              const std::filesystem::path game = add_game();
              // The folder is now found but its mod config is gone, so the refusal becomes the
              // missing-key text.
              std::filesystem::remove(game / "mods" / "configs" / "murv" / "config.json");
              EXPECT_EQ(call(driver, "open_bind"), test::rejected(std::string(NO_INGEST_KEY_TEXT)));
              // Neither refusal reached the opener.
              EXPECT_TRUE(opened_urls().empty());
              expect_no_status_event(driver, "after the refusals");
            }),
            0);
}

TEST_F(PageCommands, TheOpenersFailureIsTheRejection) {
  add_game();
  opener_failure_ = "no browser here";
  EXPECT_EQ(run_app([&](AppDriver& driver) {
              EXPECT_EQ(call(driver, "open_bind"), test::rejected("no browser here"));
              EXPECT_EQ(call(driver, "open_cabinet"), test::rejected("no browser here"));
              // Both commands still handed their address to the opener, whose message comes back
              // unchanged as the rejection.
              EXPECT_EQ(opened_urls().size(), 2U);
            }),
            0);
}

}  // namespace
}  // namespace murv::shell
