/*
 * Tests reading mods/configs/murv/config.json below a game folder. read_mod_config gives the whole
 * text or nothing. read_ingest_key takes the trimmed ingestKey string, and falls back to
 * ingest_key only when ingestKey is absent. mod_config_text takes a trimmed non-blank string from
 * JSON that is already parsed.
 */
#include "engine/game/mod_config.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace murv {
namespace {

class ModConfig : public test::TempDirTest {
 protected:
  void write_config(std::string_view text) const {
    temp_.write("mods/configs/murv/config.json", text);
  }
};

TEST_F(ModConfig, ReadsTheWholeTextOrNothing) {
  EXPECT_FALSE(read_mod_config(temp_.path()).has_value());
  write_config("{\"nickname\": \"Танкіст\"}\n");
  EXPECT_EQ(read_mod_config(temp_.path()), "{\"nickname\": \"Танкіст\"}\n");
  write_config("{\"nickname\": \"\xFF\"}");
  // A file that is not valid UTF-8 gives nothing, not part of its text.
  EXPECT_FALSE(read_mod_config(temp_.path()).has_value());
}

TEST_F(ModConfig, IngestKeyCases) {
  struct Case {
    const char* text;
    std::optional<std::string> key;
  };
  // Trimming removes tabs, newlines and the no-break space, but inner blanks stay. Any ingestKey
  // that is present, even blank, null or a number, blocks the fallback to ingest_key. Text that is
  // not a single object, has bytes before its brace, trails extra text or is cut short gives no
  // key. Surrounding blanks and a final CRLF are accepted.
  const Case cases[] = {
      {R"({"ingestKey": "abc123"})", "abc123"},
      {"{\"ingestKey\": \" \\t abc123\\u00a0\\n\"}", "abc123"},
      {R"({"ingestKey": "a b"})", "a b"},
      {R"({"ingestKey": "   ", "ingest_key": "old"})", std::nullopt},
      {R"({"ingestKey": null, "ingest_key": "old"})", std::nullopt},
      {R"({"ingestKey": 42, "ingest_key": "old"})", std::nullopt},
      {R"({"ingest_key": "  old  "})", "old"},
      {R"({"ingest_key": ""})", std::nullopt},
      {R"({"nickname": "x"})", std::nullopt},
      {R"(["ingestKey", "abc"])", std::nullopt},
      {R"("abc")", std::nullopt},
      {"\xEF\xBB\xBF{\"ingestKey\": \"abc\"}", std::nullopt},
      {R"({"ingestKey": "abc"} x)", std::nullopt},
      {R"({"ingestKey": "abc")", std::nullopt},
      {"", std::nullopt},
      {"  {\"ingestKey\": \"abc\"}\r\n", "abc"},
  };
  for (const Case& c : cases) {
    write_config(c.text);
    EXPECT_EQ(read_ingest_key(temp_.path()), c.key) << c.text;
  }
}

TEST_F(ModConfig, NoFileGivesNoKey) {
  EXPECT_FALSE(read_ingest_key(temp_.path()).has_value());
}

TEST(ModConfigText, TakesOnlyNonBlankStrings) {
  const nlohmann::json config = {{"nickname", " Tanker "}, {"realm", " "}, {"level", 3}};
  EXPECT_EQ(mod_config_text(config, "nickname"), "Tanker");
  EXPECT_FALSE(mod_config_text(config, "realm").has_value());
  EXPECT_FALSE(mod_config_text(config, "level").has_value());
  EXPECT_FALSE(mod_config_text(config, "missing").has_value());
  // An array is not an object, so no key is read from it even when it holds the name.
  EXPECT_FALSE(mod_config_text(nlohmann::json::array({"nickname"}), "nickname").has_value());
}

}  // namespace
}  // namespace murv
