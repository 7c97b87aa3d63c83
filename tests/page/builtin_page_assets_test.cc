/*
 * Tests the built-in page assets. It checks the exact set of served paths and how strict lookups
 * are, and that every file referenced by the page's HTML, style sheet and script resolves to one
 * of them. It also checks that the document carries no inline script or style, that the reported
 * script hash source is the SHA-256 of the served script, and that the four fonts are WOFF2 files
 * declared by matching @font-face rules. Each test builds its own assets with
 * builtin_page_assets(), and the helpers turn asset bytes into text and collect regex captures.
 */
#include "page/builtin_page_assets.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace murv::page {
namespace {

// The exact set the assets must list and, by the reference test, also the set the page requests.
const std::set<std::string> PAGE_PATHS = {
    "/index.html",
    "/main.js",
    "/styles.css",
    "/favicon.svg",
    "/img/ua-flag.svg",
    "/fonts/manrope-cyrillic.woff2",
    "/fonts/manrope-latin.woff2",
    "/fonts/unbounded-cyrillic.woff2",
    "/fonts/unbounded-latin.woff2",
    "/sounds/reminder-bell.wav",
};

std::string text_of(const config::PageAssets& assets, std::string_view path) {
  const auto bytes = assets.get(path);
  // A missing path is recorded as a failure but yields "", so the calling test keeps running.
  EXPECT_TRUE(bytes.has_value()) << path;
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : "";
}

std::vector<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    // Each pattern given here must have a capture group 1; only that group is kept, one entry per
    // non-overlapping match.
    found.push_back((*it)[1].str());
  }
  return found;
}

// Every file reference of the page's document, style sheet and script, as written.
struct Reference {
  std::string from;
  std::string target;
};

// Collects references from three sources: double-quoted href or src attributes in the HTML, any
// letter case; url( targets in the CSS, with or without quotes; and quoted JS strings starting
// with "/", "./" or "../". So src="./main.js" yields "./main.js".
std::vector<Reference> page_references(const config::PageAssets& assets) {
  const struct {
    const char* file;
    std::regex pattern;
  } sources[] = {
      {"/index.html", std::regex(R"re(\b(?:href|src)\s*=\s*"([^"]*)")re", std::regex::icase)},
      {"/styles.css", std::regex(R"re(url\(\s*["']?([^"')]*))re")},
      {"/main.js", std::regex(R"re(["'](\.{0,2}/[^"']*)["'])re")},
  };
  std::vector<Reference> references;
  for (const auto& source : sources) {
    for (std::string& target : matches(text_of(assets, source.file), source.pattern)) {
      references.push_back({source.file, std::move(target)});
    }
  }
  return references;
}

TEST(BuiltinPageAssets, HoldsExactlyTheTenPageFiles) {
  const config::PageAssets assets = builtin_page_assets();
  std::set<std::string> paths;
  for (const config::PageFile& file : assets.files()) {
    // insert returns false for a path already seen, which catches a file listed twice.
    EXPECT_TRUE(paths.insert(std::string(file.path)).second) << "listed twice: " << file.path;
    EXPECT_FALSE(file.bytes.empty()) << file.path;
    const auto looked_up = assets.get(file.path);
    ASSERT_TRUE(looked_up.has_value()) << file.path;
    // Equal data pointers show that a lookup returns a view of the listed bytes rather than
    // separate storage.
    EXPECT_EQ(looked_up->data(), file.bytes.data()) << file.path;
  }
  EXPECT_EQ(paths, PAGE_PATHS);
  // Lookups must be exact: no relative name, bare directory, trailing slash, case folding or
  // unknown file.
  for (const char* missing : {"index.html", "/", "/fonts/", "/main.js/", "/MAIN.JS", "/x.css"}) {
    EXPECT_FALSE(assets.get(missing).has_value()) << missing;
  }
}

TEST(BuiltinPageAssets, EveryReferenceOfThePageResolvesToOneOfItsFiles) {
  const config::PageAssets assets = builtin_page_assets();
  // Nothing references the page itself, so it is seeded here; the others must be added by
  // references.
  std::set<std::string> referenced = {"/index.html"};  // the window's address
  int favicon_uses = 0;
  for (const Reference& reference : page_references(assets)) {
    const std::string where = reference.from + ": " + reference.target;
    // The page and its files sit at the root of the app origin, so "./x" is "/x".
    ASSERT_TRUE(reference.target.starts_with("./")) << where;
    EXPECT_EQ(reference.target.find(".."), std::string::npos) << where;
    // Maps "./fonts/manrope-latin.woff2" to "/fonts/manrope-latin.woff2".
    const std::string path = "/" + reference.target.substr(2);
    EXPECT_TRUE(PAGE_PATHS.contains(path)) << where;
    referenced.insert(path);
    // The bool adds 1 only for a favicon reference made by the HTML.
    favicon_uses += reference.from == "/index.html" && path == "/favicon.svg";
  }
  EXPECT_EQ(referenced, PAGE_PATHS) << "every file is requested by the page";
  EXPECT_EQ(favicon_uses, 2) << "page icon and header image";
}

TEST(BuiltinPageAssets, DocumentHasNoInlineScriptOrStyle) {
  const config::PageAssets assets = builtin_page_assets();
  const std::string html = text_of(assets, "/index.html");
  // Captures the attribute text of every script tag, so the only allowed capture is the single
  // external one.
  const std::vector<std::string> scripts =
      matches(html, std::regex(R"re(<script\b([^>]*)>)re", std::regex::icase));
  EXPECT_EQ(scripts, std::vector<std::string>{" src=\"./main.js\""}) << "one external script";
  EXPECT_NE(html.find("<script src=\"./main.js\"></script>"), std::string::npos);
  EXPECT_TRUE(matches(html, std::regex(R"re((<style)\b)re", std::regex::icase)).empty());
  // Catches attributes such as onclick= inside any tag.
  EXPECT_TRUE(matches(html, std::regex(R"re(<[^>]*\s(on[a-z]+)\s*=)re", std::regex::icase)).empty())
      << "an event-handler attribute is an inline script";
  EXPECT_EQ(html.find("javascript:"), std::string::npos);

  // Inline hash sources are kept per document: the HTML has a list, which must be empty, and the
  // script has none at all.
  const std::vector<std::string>* inline_sources = assets.inline_hash_sources("/index.html");
  ASSERT_NE(inline_sources, nullptr);
  EXPECT_TRUE(inline_sources->empty());
  EXPECT_EQ(assets.inline_hash_sources("/main.js"), nullptr);
}

// Encodes each 3-byte group as four 6-bit indices and pads with '=' for each byte a short final
// group lacks. For "Ma", n is 2 and group is 0x4D6100, so k 0 to 2 give "TWE" and k 3 gives '='.
std::string base64(const unsigned char* data, std::size_t size) {
  static constexpr char ALPHABET[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t n = std::min<std::size_t>(3, size - i);
    std::uint32_t group = std::uint32_t{data[i]} << 16;
    group |= n > 1 ? std::uint32_t{data[i + 1]} << 8 : 0;
    group |= n > 2 ? data[i + 2] : 0;
    for (std::size_t k = 0; k < 4; ++k) {
      out += k <= n ? ALPHABET[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return out;
}

TEST(BuiltinPageAssets, ScriptHashSourceIsTheDigestOfTheServedScript) {
  EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>("Man"), 3), "TWFu");
  EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>("Ma"), 2), "TWE=");
  EXPECT_EQ(base64(reinterpret_cast<const unsigned char*>("M"), 1), "TQ==");

  const config::PageAssets assets = builtin_page_assets();
  const auto script = assets.get("/main.js");
  ASSERT_TRUE(script.has_value());
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  ASSERT_EQ(EVP_Digest(script->data(), script->size(), digest, &digest_size, EVP_sha256(), nullptr),
            1);
  ASSERT_EQ(digest_size, 32u);
  // The expected value is a quoted CSP hash source, built from the same digest the test computes
  // itself.
  EXPECT_EQ(assets.script_hash_source(), "'sha256-" + base64(digest, digest_size) + "'");
  // 32 digest bytes give 11 base64 groups, so 44 characters; with "'sha256-" (8) and the closing
  // quote (1) that is 53.
  EXPECT_EQ(assets.script_hash_source().size(), 53u);
}

struct FontFace {
  std::string family;
  std::string weights;
  std::string display;
  std::string unicode_range;
};

// Expected unicode-range values, written without blanks to match without_spaces.
constexpr const char* CYRILLIC = "U+0301,U+0400-045F,U+0490-0491,U+04B0-04B1,U+2116";
constexpr const char* LATIN =
    "U+0000-00FF,U+0131,U+0152-0153,U+02BB-02BC,U+02C6,U+02DA,U+02DC,U+0304,U+0308,U+0329,"
    "U+2000-206F,U+20AC,U+2122,U+2191,U+2193,U+2212,U+2215,U+FEFF,U+FFFD";

std::string without_spaces(std::string text) {
  // Lets the style sheet lay out its unicode-range lists with any spacing or line breaks.
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; });
  return text;
}

std::string first_match(const std::string& text, const char* pattern) {
  const std::vector<std::string> found = matches(text, std::regex(pattern));
  // Returns "" when nothing matches, so a missing property fails the comparison instead of
  // throwing.
  return found.empty() ? "" : found.front();
}

TEST(BuiltinPageAssets, FontsAreWoff2FacesOfTheStyleSheet) {
  const config::PageAssets assets = builtin_page_assets();
  std::map<std::string, FontFace> faces;  // by the font file's reference
  for (const std::string& block :
       matches(text_of(assets, "/styles.css"), std::regex(R"re(@font-face\s*\{([^}]*)\})re"))) {
    // Faces are keyed by their url target as written, such as "./fonts/manrope-latin.woff2"; two
    // faces with the same url would collapse into one and fail the size check.
    faces[first_match(block, R"re(url\(\s*["']?([^"')]*))re")] = {
        first_match(block, R"re(font-family:\s*"([^"]*)")re"),
        first_match(block, R"re(font-weight:\s*([^;]*);)re"),
        first_match(block, R"re(font-display:\s*([^;]*);)re"),
        without_spaces(first_match(block, R"re(unicode-range:([^;]*);)re"))};
  }
  const struct {
    const char* path;
    const char* family;
    const char* range;
  } fonts[] = {
      {"/fonts/manrope-cyrillic.woff2", "Manrope", CYRILLIC},
      {"/fonts/manrope-latin.woff2", "Manrope", LATIN},
      {"/fonts/unbounded-cyrillic.woff2", "Unbounded", CYRILLIC},
      {"/fonts/unbounded-latin.woff2", "Unbounded", LATIN},
  };
  EXPECT_EQ(faces.size(), std::size(fonts));
  for (const auto& font : fonts) {
    const std::string bytes = text_of(assets, font.path);
    // A WOFF2 file of a font with TrueType outlines.
    EXPECT_EQ(bytes.substr(0, 8), std::string("wOF2\0\1\0\0", 8)) << font.path;
    // Turns the asset path into the "./" form used as the map key.
    const auto face = faces.find("." + std::string(font.path));
    ASSERT_NE(face, faces.end()) << font.path;
    EXPECT_EQ(face->second.family, font.family) << font.path;
    EXPECT_EQ(face->second.weights, "400 800") << font.path;
    EXPECT_EQ(face->second.display, "swap") << font.path;
    EXPECT_EQ(face->second.unicode_range, font.range) << font.path;
  }
}

}  // namespace
}  // namespace murv::page
