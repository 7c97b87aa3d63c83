/*
 * Table-driven tests of version parsing. first_dotted_number takes the first run of digits joined
 * by two or three single dots. version_in_text searches the text after the first "v." (either
 * case) and, when that holds no such run, the whole text. xml_tag_text returns the trimmed text of
 * the first element with a given tag. version_from_xml reads the version element with
 * version_in_text and otherwise searches the whole document. Each test sends a case table through
 * one function and names the input that failed.
 */
#include "engine/game/version_text.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace murv {
namespace {

using Maybe = std::optional<std::string>;

// A run is bounded by anything other than a digit or a single dot. "1.2.3.4.5" has four dots, so
// it is refused whole and never cut down to three numbers. In "1..2.3.4" the double dot ends the
// run "1", and the next run is "2.3.4". A trailing or leading dot is dropped, not counted.
TEST(FirstDottedNumber, TakesOnlyRunsWithTwoOrThreeDots) {
  struct Case {
    std::string text;
    Maybe expected;
  };
  const Case cases[] = {
      {"1.22.0", "1.22.0"},   {"build 1.22.0.1", "1.22.0.1"},
      {"1.22", std::nullopt}, {"1.2.3.4.5", std::nullopt},
      {"1..2.3.4", "2.3.4"},  {"1.2. 3.4.5", "3.4.5"},  // a dot before a blank ends the first run
      {"x1.2.3y", "1.2.3"},   {"1.2.3.", "1.2.3"},
      {".1.2.3", "1.2.3"},    {"1.2 and 7.8.9", "7.8.9"},
      {"", std::nullopt},     {"no digits", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_dotted_number(c.text), c.expected) << "text: " << c.text;
  }
}

// In the first case the earlier "0.1.2" loses to the number after "v.". "v.1.22" yields nothing:
// neither the text after "v." nor the whole text holds a run with two dots.
TEST(VersionInText, PrefersTheNumberAfterTheFirstVDot) {
  struct Case {
    std::string text;
    Maybe expected;
  };
  const Case cases[] = {
      {"0.1.2 v.1.22.0.1 #123", "1.22.0.1"},
      {"V.1.2.3", "1.2.3"},
      {"v.2 and later 1.0.0", "1.0.0"},
      {"1.0.0 then v.2", "1.0.0"},  // nothing after "v.": the whole text is searched
      {"v1.2.2", "1.2.2"},
      {"v.1.22", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(version_in_text(c.text), c.expected) << "text: " << c.text;
  }
}

// The tag matches without regard to ASCII case, and the closing tag may differ in case from the
// opening one. An empty element gives an empty string, not nothing. An opening tag with attributes
// is not matched.
TEST(XmlTagText, FindsTheFirstElementWithoutRegardToAsciiCase) {
  struct Case {
    std::string text;
    std::string tag;
    Maybe expected;
  };
  const Case cases[] = {
      {"<id>com.murv.client</id>", "id", "com.murv.client"},
      {"<ID>  Mixed Case\t</Id>", "id", "Mixed Case"},
      {"<root><Version> 1.2.2 </VERSION></root>", "version", "1.2.2"},
      {"<version></version>", "version", ""},
      {"<version>1.2.3", "version", std::nullopt},                    // never closed
      {"</version><version>1.2.3", "version", std::nullopt},          // closing before opening
      {"<version a=\"1\">1.2.3</version>", "version", std::nullopt},  // attributes are not read
      {"<version>a</version><version>b</version>", "version", "a"},
      {"<name>\xC2\xA0Мод\xE2\x80\x83</name>", "name", "Мод"},  // Unicode blanks trimmed
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xml_tag_text(c.text, c.tag), c.expected) << "text: " << c.text << " tag: " << c.tag;
  }
}

// The element's text "1.2" has only one dot, so the whole document is searched and the later build
// number 4.5.6 is taken.
TEST(VersionFromXml, ReadsTheVersionElementThenTheWholeText) {
  struct Case {
    std::string xml;
    Maybe expected;
  };
  const Case cases[] = {
      {"<version.xml><version> v.1.22.0.1 #1234</version></version.xml>", "1.22.0.1"},
      {"<VERSION>1.2.2</VERSION>", "1.2.2"},
      {"<version>  1.2.2  </version>", "1.2.2"},
      {"<version>v1.2.2</version>", "1.2.2"},
      {"<meta><version>1.2</version><build>4.5.6</build></meta>", "4.5.6"},
      {"<meta><version>1.2</version></meta>", std::nullopt},
      {"<meta><version>1.2.3</meta>", "1.2.3"},  // unclosed: the whole text is searched
      {"no version here", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(version_from_xml(c.xml), c.expected) << "xml: " << c.xml;
  }
}

}  // namespace
}  // namespace murv
