// The window page's document as it is built in: every element that the page script finds by id,
// with its kind, classes and whether it starts hidden; the fixed texts, tooltips and accessible
// names; the head in its order; the body's structure; the inline icons; and the apostrophe of the
// Ukrainian words.

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "page/builtin_page_assets.h"

namespace murv::page {
namespace {

// Builds a fresh set of assets on each call; a missing path fails the test and gives "".
std::string file_text(std::string_view path) {
  const config::PageAssets assets = builtin_page_assets();
  const auto bytes = assets.get(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : "";
}

using Element = const xmlNode*;

bool is_element(const xmlNode* node) {
  return node != nullptr && node->type == XML_ELEMENT_NODE;
}

std::string tag_of(Element element) {
  return reinterpret_cast<const char*>(element->name);
}

// Tells an absent attribute (nullopt) apart from one with no value: a bare `hidden` gives "", so
// has_value() is true. The content libxml2 allocates is freed before returning.
std::optional<std::string> attribute(Element element, const char* name) {
  const xmlAttr* attr = xmlHasProp(element, reinterpret_cast<const xmlChar*>(name));
  if (attr == nullptr) {
    return std::nullopt;
  }
  xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attr));
  std::string text = value != nullptr ? reinterpret_cast<const char*>(value) : "";
  xmlFree(value);
  return text;
}

std::string attribute_or_empty(Element element, const char* name) {
  return attribute(element, name).value_or("");
}

// Splits on any white space into a set, so neither class order nor repeated classes affect
// comparisons.
std::set<std::string> classes_of(Element element) {
  std::istringstream words(attribute_or_empty(element, "class"));
  std::set<std::string> classes;
  for (std::string word; words >> word;) {
    classes.insert(word);
  }
  return classes;
}

// Keeps only element nodes, skipping text and comments, so indexes count elements alone.
std::vector<Element> children_of(Element element) {
  std::vector<Element> children;
  for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
    if (is_element(child)) {
      children.push_back(child);
    }
  }
  return children;
}

// The text as the window shows it: runs of white space collapsed to one blank, none at the ends.
std::string shown_text(Element element) {
  xmlChar* content = xmlNodeGetContent(element);
  // Takes the text of all descendants, so a button's text includes its inner spans.
  std::istringstream words(content != nullptr ? reinterpret_cast<const char*>(content) : "");
  xmlFree(content);
  std::string text;
  for (std::string word; words >> word;) {
    // Re-joining the words with one blank turns "\n  Гра  " into "Гра".
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

// A short name of an element: its tag, "#id" and ".class" for each class.
std::string name_of(Element element) {
  // Classes follow set order, so class="card account" is named div#account.account.card.
  std::string name = tag_of(element);
  if (const auto id = attribute(element, "id")) {
    name += "#" + *id;
  }
  for (const std::string& cls : classes_of(element)) {
    name += "." + cls;
  }
  return name;
}

// index.html read by libxml2's HTML parser, which gives tag and attribute names in lower case.
class PageDocument {
 public:
  // html_ is declared before doc_, so it is filled before htmlReadMemory reads it.
  PageDocument()
      : html_(file_text("/index.html")),
        doc_(htmlReadMemory(html_.data(), static_cast<int>(html_.size()), "index.html", "UTF-8",
                            HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET),
             xmlFreeDoc) {
    if (doc_ != nullptr) {
      // Collects in document order, which lets tests match found elements to their tables by
      // index.
      collect(xmlDocGetRootElement(doc_.get()));
    }
  }

  // False when parsing failed or no element was found, so fixtures stop early.
  [[nodiscard]] bool parsed() const { return doc_ != nullptr && !elements_.empty(); }
  [[nodiscard]] Element root() const { return xmlDocGetRootElement(doc_.get()); }
  [[nodiscard]] const std::vector<Element>& elements() const { return elements_; }

  [[nodiscard]] std::vector<Element> all(std::string_view tag) const {
    std::vector<Element> found;
    std::ranges::copy_if(elements_, std::back_inserter(found),
                         [tag](Element e) { return tag_of(e) == tag; });
    return found;
  }

  [[nodiscard]] std::vector<Element> with_class(std::string_view cls) const {
    std::vector<Element> found;
    std::ranges::copy_if(elements_, std::back_inserter(found),
                         [cls](Element e) { return classes_of(e).contains(std::string(cls)); });
    return found;
  }

  // The one element with the id, or null (also when the id is given twice).
  [[nodiscard]] Element by_id(std::string_view id) const {
    Element found = nullptr;
    for (Element element : elements_) {
      // Compares the optional with the id, so an element without an id never matches.
      if (attribute(element, "id") == id) {
        if (found != nullptr) {
          // A second match returns null, so a duplicated id fails wherever a test requires the
          // element.
          return nullptr;
        }
        found = element;
      }
    }
    return found;
  }

  [[nodiscard]] Element only(std::string_view tag) const {
    const std::vector<Element> found = all(tag);
    // Null for zero matches as well as for several.
    return found.size() == 1 ? found.front() : nullptr;
  }

 private:
  void collect(Element element) {
    // Pre-order: a parent comes before its children, so elements_ follows the order of the markup.
    elements_.push_back(element);
    for (Element child : children_of(element)) {
      collect(child);
    }
  }

  std::string html_;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc_;
  std::vector<Element> elements_;
};

class PageMarkup : public ::testing::Test {
 protected:
  // Each test gets a freshly parsed page; a failed parse aborts that test before its body runs.
  void SetUp() override { ASSERT_TRUE(page_.parsed()); }

  PageDocument page_;
};

// One expected element with an id; `hidden` means the attribute is present, whatever its value.
struct IdRow {
  const char* id;
  const char* tag;
  std::set<std::string> classes;
  bool hidden;
};

const IdRow IDS[] = {
    {"app-version", "span", {"app-ver"}, false},
    {"btn-settings", "button", {"btn-icon"}, false},
    {"main-view", "main", {"wrap"}, false},
    {"account", "div", {"card", "account"}, false},
    {"account-line", "div", {"account-line"}, false},
    {"account-sub", "div", {"account-sub"}, true},
    {"account-code", "span", {"account-code"}, true},
    {"btn-link", "button", {"btn", "ghost"}, true},
    {"game-version", "span", {"info-value"}, false},
    {"btn-folder", "button", {"btn", "ghost"}, false},
    {"mod-line", "span", {"info-value"}, false},
    {"mod-installed", "span", {"info-note"}, true},
    {"gameface-line", "span", {"info-value"}, false},
    {"stream-line", "span", {"info-value"}, false},
    {"status", "p", {"status"}, true},
    {"btn-main", "button", {"btn", "primary", "main-cta"}, false},
    {"ico-check", "svg", {"btn-ico"}, true},
    {"ico-download", "svg", {"btn-ico"}, true},
    {"ico-busy", "svg", {"btn-ico", "spin"}, true},
    {"main-label", "span", {}, false},
    {"main-sub", "span", {"main-sub"}, false},
    {"settings-view", "section", {"wrap", "settings"}, true},
    {"btn-back", "button", {"btn-icon"}, false},
    {"auto-update", "input", {}, false},
    {"autostart", "input", {}, false},
    {"start-in-tray", "input", {}, false},
    {"stream-alerts", "input", {}, false},
    {"sound-enabled", "input", {}, false},
    {"btn-cabinet", "button", {"btn", "secondary"}, false},
};

// Joins a sorted set with blanks, so sets compare in a fixed order and print readably on failure.
std::string joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) {
    text += (text.empty() ? "" : " ") + word;
  }
  return text;
}

TEST_F(PageMarkup, EveryIdOnceWithItsElementClassesAndHiddenState) {
  std::map<std::string, int> ids;
  for (Element element : page_.elements()) {
    if (const auto id = attribute(element, "id")) {
      // Counts every id in the page, so a duplicate shows up as a count of 2.
      ++ids[*id];
    }
  }
  std::set<std::string> expected_ids;
  for (const IdRow& row : IDS) {
    expected_ids.insert(row.id);
    // operator[] adds a zero count for an absent id, so the absence is reported here; the set
    // comparison below still sees that id and does not flag it.
    EXPECT_EQ(ids[row.id], 1) << "id " << row.id;
    Element element = page_.by_id(row.id);
    // by_id gives null for an absent or duplicated id, which the count check above has already
    // reported.
    if (element == nullptr) {
      continue;
    }
    EXPECT_EQ(tag_of(element), row.tag) << "id " << row.id;
    EXPECT_EQ(joined(classes_of(element)), joined(row.classes)) << "id " << row.id;
    EXPECT_EQ(attribute(element, "hidden").has_value(), row.hidden) << "id " << row.id;
  }
  std::set<std::string> found_ids;
  for (const auto& [id, count] : ids) {
    found_ids.insert(id);
  }
  EXPECT_EQ(found_ids, expected_ids) << "the page has no other ids";

  // Only the elements of the table start hidden.
  for (Element element : page_.elements()) {
    if (attribute(element, "hidden")) {
      // Together with the table's hidden flags, this means no element without an id may start
      // hidden.
      EXPECT_TRUE(attribute(element, "id").has_value()) << name_of(element) << " is hidden";
    }
  }
}

TEST_F(PageMarkup, ButtonsAreButtonsOfNoFormAndSwitchesStartOff) {
  const std::vector<Element> buttons = page_.all("button");
  // Six buttons, each of type "button"; with no form on the page, none can submit.
  EXPECT_EQ(buttons.size(), 6u);
  for (Element button : buttons) {
    EXPECT_EQ(attribute(button, "type"), "button") << name_of(button);
    EXPECT_FALSE(attribute(button, "disabled")) << name_of(button);
  }
  EXPECT_TRUE(page_.all("form").empty());
  const std::vector<Element> inputs = page_.all("input");
  EXPECT_EQ(inputs.size(), 5u);
  for (Element input : inputs) {
    // All five inputs are checkboxes, and none starts checked or disabled.
    EXPECT_EQ(attribute(input, "type"), "checkbox") << name_of(input);
    EXPECT_FALSE(attribute(input, "checked")) << name_of(input);
    EXPECT_FALSE(attribute(input, "disabled")) << name_of(input);
  }
}

// What the markup shows before the script acts. A null tooltip or name is no attribute at all;
// an empty one is an attribute with no text.
struct TextRow {
  const char* id;
  const char* text;
  const char* title;
  const char* aria_label;
};

const TextRow TEXTS[] = {
    {"app-version", "", nullptr, nullptr},
    {"btn-settings", "", "Налаштування", "Налаштування"},
    {"account-line", "—", nullptr, nullptr},
    {"account-sub", "", nullptr, nullptr},
    {"account-code", "", nullptr, nullptr},
    {"btn-link", "Привʼязати", nullptr, nullptr},
    {"game-version", "—", "", nullptr},
    {"btn-folder", "Папка", "Вказати папку гри", nullptr},
    {"mod-line", "—", nullptr, nullptr},
    {"mod-installed", "", nullptr, nullptr},
    {"gameface-line", "—", nullptr, nullptr},
    {"stream-line", "—", nullptr, nullptr},
    {"status", "", nullptr, nullptr},
    {"btn-main", "Перевірити", nullptr, nullptr},
    {"main-label", "Перевірити", nullptr, nullptr},
    {"main-sub", "", nullptr, nullptr},
    {"btn-back", "", "Назад", "Назад"},
    {"btn-cabinet", "Відкрити кабінет", nullptr, nullptr},
};

// A null expectation requires the attribute to be absent; "" requires it present with no text.
void expect_attribute(Element element, const char* name, const char* expected,
                      const std::string& where) {
  if (expected == nullptr) {
    EXPECT_FALSE(attribute(element, name).has_value()) << where << " has " << name;
  } else {
    EXPECT_EQ(attribute(element, name), expected) << where << " " << name;
  }
}

TEST_F(PageMarkup, TextsTooltipsAndAccessibleNamesOfTheElementsWithIds) {
  for (const TextRow& row : TEXTS) {
    Element element = page_.by_id(row.id);
    ASSERT_NE(element, nullptr) << row.id;
    EXPECT_EQ(shown_text(element), row.text) << "id " << row.id;
    expect_attribute(element, "title", row.title, std::string("id ") + row.id);
    expect_attribute(element, "aria-label", row.aria_label, std::string("id ") + row.id);
  }
}

TEST_F(PageMarkup, InfoRowsPairALabelWithItsValue) {
  const struct {
    const char* label;
    const char* value_id;
    const char* more_id;  // the row's third element, when it has one
    const char* title;
  } rows[] = {
      {"Гра", "game-version", "btn-folder", nullptr},
      {"Мод", "mod-line", "mod-installed", nullptr},
      {"Gameface", "gameface-line", nullptr,
       "OpenWG.Gameface — для кнопки Murv в ангарі, вікна налаштувань і панелей віджетів"},
      {"Ефір", "stream-line", nullptr, nullptr},
  };
  // Rows are matched to the table by document order, not by label.
  const std::vector<Element> found = page_.with_class("info-row");
  ASSERT_EQ(found.size(), std::size(rows));
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto& row = rows[i];
    const std::string where = std::string("row ") + row.label;
    EXPECT_EQ(tag_of(found[i]->parent), "div") << where;
    EXPECT_EQ(classes_of(found[i]->parent), (std::set<std::string>{"card", "info"})) << where;
    const std::vector<Element> cells = children_of(found[i]);
    // Rows with a more_id must have exactly three cells; all other rows have exactly two.
    ASSERT_EQ(cells.size(), row.more_id != nullptr ? 3u : 2u) << where;
    EXPECT_EQ(classes_of(cells[0]), std::set<std::string>{"info-label"}) << where;
    EXPECT_EQ(shown_text(cells[0]), row.label) << where;
    EXPECT_EQ(attribute(cells[1], "id"), row.value_id) << where;
    if (row.more_id != nullptr) {
      EXPECT_EQ(attribute(cells[2], "id"), row.more_id) << where;
    }
    // The tooltip sits on the row element itself, and every row but Gameface must have none.
    expect_attribute(found[i], "title", row.title, where);
  }
}

TEST_F(PageMarkup, SwitchesAreLabelsAroundTheirCheckBoxes) {
  const struct {
    const char* id;
    const char* text;
    const char* tooltip;
  } switches[] = {
      {"auto-update", "Автооновлення", "Апка сама ставить нові версії мода і оновлює себе"},
      {"autostart", "Автозапуск", "Запускати разом із Windows"},
      {"start-in-tray", "Запускати в трей", "Іконка в треї, хрестик ховає вікно"},
      {"stream-alerts", "Сповіщення про ефір", "Тост, коли віджет в ефірі, а мод мовчить"},
      {"sound-enabled", "Звук сповіщень", "Короткий дзвіночок разом зі сповіщенням"},
  };
  // Switches are matched to the table in document order.
  const std::vector<Element> found = page_.with_class("toggle");
  ASSERT_EQ(found.size(), std::size(switches));
  for (std::size_t i = 0; i < found.size(); ++i) {
    const auto& expected = switches[i];
    const std::string where = std::string("switch ") + expected.id;
    EXPECT_EQ(tag_of(found[i]), "label") << where;
    EXPECT_EQ(attribute(found[i], "title"), expected.tooltip) << where;
    // The label's text equals its first span's text, because the checkbox and the toggle-ui span
    // add none.
    EXPECT_EQ(shown_text(found[i]), expected.text) << where;
    const std::vector<Element> parts = children_of(found[i]);
    ASSERT_EQ(parts.size(), 3u) << where;
    EXPECT_EQ(shown_text(parts[0]), expected.text) << where;
    EXPECT_EQ(attribute(parts[1], "id"), expected.id) << where;
    EXPECT_EQ(classes_of(parts[2]), std::set<std::string>{"toggle-ui"}) << where;
    EXPECT_EQ(attribute(parts[2], "aria-hidden"), "true") << where;
    // toggle-ui is an empty span hidden from assistive technology.
    EXPECT_TRUE(children_of(parts[2]).empty()) << where;
  }
}

struct HeadRow {
  const char* tag;
  std::map<std::string, std::string> attributes;  // all of the element's attributes
  const char* text;
};

// Takes every attribute the element has, so a comparison also fails on extra attributes.
std::map<std::string, std::string> attributes_of(Element element) {
  std::map<std::string, std::string> all;
  for (const xmlAttr* attr = element->properties; attr != nullptr; attr = attr->next) {
    const std::string name = reinterpret_cast<const char*>(attr->name);
    all[name] = attribute_or_empty(element, name.c_str());
  }
  return all;
}

TEST_F(PageMarkup, HeadHoldsItsElementsInOrderAndTheScriptEndsTheBody) {
  // The root must carry lang="uk" and nothing else.
  EXPECT_EQ(attributes_of(page_.root()), (std::map<std::string, std::string>{{"lang", "uk"}}));
  const HeadRow head[] = {
      {"meta", {{"charset", "UTF-8"}}, ""},
      {"meta", {{"name", "viewport"}, {"content", "width=device-width, initial-scale=1.0"}}, ""},
      {"title", {}, "Murv"},
      {"link", {{"rel", "icon"}, {"href", "./favicon.svg"}, {"type", "image/svg+xml"}}, ""},
      {"link",
       {{"rel", "preload"},
        {"href", "./fonts/manrope-cyrillic.woff2"},
        {"as", "font"},
        {"type", "font/woff2"},
        {"crossorigin", "anonymous"}},
       ""},
      {"link",
       {{"rel", "preload"},
        {"href", "./fonts/manrope-latin.woff2"},
        {"as", "font"},
        {"type", "font/woff2"},
        {"crossorigin", "anonymous"}},
       ""},
      {"link", {{"rel", "stylesheet"}, {"href", "./styles.css"}}, ""},
  };
  Element head_element = page_.only("head");
  ASSERT_NE(head_element, nullptr);
  const std::vector<Element> found = children_of(head_element);
  ASSERT_EQ(found.size(), std::size(head));
  // The order of the head elements matters: each one is compared with the row at the same index.
  for (std::size_t i = 0; i < found.size(); ++i) {
    const std::string where = "head element " + std::to_string(i + 1);
    EXPECT_EQ(tag_of(found[i]), head[i].tag) << where;
    EXPECT_EQ(attributes_of(found[i]), head[i].attributes) << where;
    EXPECT_EQ(shown_text(found[i]), head[i].text) << where;
  }

  Element body = page_.only("body");
  ASSERT_NE(body, nullptr);
  const std::vector<Element> parts = children_of(body);
  ASSERT_FALSE(parts.empty());
  // An ordinary script (neither deferred nor a module) that runs once the whole body exists.
  EXPECT_EQ(tag_of(parts.back()), "script");
  EXPECT_EQ(attributes_of(parts.back()),
            (std::map<std::string, std::string>{{"src", "./main.js"}}));
}

// The element tree below `element`, one element a line, indented by depth; the icons' insides
// are left to their own test.
void outline(Element element, int depth, std::string& out) {
  out += std::string(2 * depth, ' ') + name_of(element);
  // A hidden element gets a " hidden" suffix, as in "div#account-sub.account-sub hidden".
  if (const auto hidden = attribute(element, "hidden")) {
    out += " hidden";
  }
  out += "\n";
  // Only the svg element itself is written; its insides are left out.
  if (tag_of(element) != "svg") {
    for (Element child : children_of(element)) {
      outline(child, depth + 1, out);
    }
  }
}

TEST_F(PageMarkup, BodyIsTheHeaderAndTheTwoViewsInDocumentOrder) {
  Element body = page_.only("body");
  ASSERT_NE(body, nullptr);
  std::string tree;
  outline(body, 0, tree);
  // Classes appear in sorted order because name_of goes through classes_of.
  EXPECT_EQ(tree, R"(body
  header.site-header
    div.site-brand
      img.site-brand-mark
      span
      img.site-brand-flag
      span#app-version.app-ver
    button#btn-settings.btn-icon
      svg
  main#main-view.wrap
    div#account.account.card
      span.dot
      div.account-text
        div#account-line.account-line
        div#account-sub.account-sub hidden
      span#account-code.account-code hidden
      button#btn-link.btn.ghost hidden
    div.card.info
      h2.kicker
      div.info-row
        span.info-label
        span#game-version.info-value
        button#btn-folder.btn.ghost
          svg
      div.info-row
        span.info-label
        span#mod-line.info-value
        span#mod-installed.info-note hidden
      div.info-row
        span.info-label
        span#gameface-line.info-value
      div.info-row
        span.info-label
        span#stream-line.info-value
    p#status.status hidden
    button#btn-main.btn.main-cta.primary
      svg#ico-check.btn-ico hidden
      svg#ico-download.btn-ico hidden
      svg#ico-busy.btn-ico.spin hidden
      span#main-label
      span#main-sub.main-sub
  section#settings-view.settings.wrap hidden
    div.settings-head
      button#btn-back.btn-icon
        svg
      h1
    div.card.toggles
      label.toggle
        span
        input#auto-update
        span.toggle-ui
      label.toggle
        span
        input#autostart
        span.toggle-ui
      label.toggle
        span
        input#start-in-tray
        span.toggle-ui
      label.toggle
        span
        input#stream-alerts
        span.toggle-ui
      label.toggle
        span
        input#sound-enabled
        span.toggle-ui
    button#btn-cabinet.btn.secondary
      svg.btn-ico
  script
)");
}

TEST_F(PageMarkup, BrandImagesAndHeadings) {
  const struct {
    const char* cls;
    const char* src;
    const char* width;
    const char* height;
    const char* alt;
  } images[] = {
      {"site-brand-mark", "./favicon.svg", "26", "26", ""},
      {"site-brand-flag", "./img/ua-flag.svg", "18", "12", "Прапор України"},
  };
  // Exactly two images, each found by its class.
  ASSERT_EQ(page_.all("img").size(), std::size(images));
  for (const auto& image : images) {
    const std::vector<Element> found = page_.with_class(image.cls);
    ASSERT_EQ(found.size(), 1u) << image.cls;
    EXPECT_EQ(attribute(found[0], "src"), image.src) << image.cls;
    EXPECT_EQ(attribute(found[0], "width"), image.width) << image.cls;
    EXPECT_EQ(attribute(found[0], "height"), image.height) << image.cls;
    EXPECT_EQ(attribute(found[0], "alt"), image.alt) << image.cls;
  }
  const std::vector<Element> brand = page_.with_class("site-brand");
  ASSERT_EQ(brand.size(), 1u);
  // The brand's text comes from its inner span alone, because the images have no text and
  // app-version starts empty.
  EXPECT_EQ(shown_text(brand[0]), "Murv");

  const std::vector<Element> kicker = page_.with_class("kicker");
  ASSERT_EQ(kicker.size(), 1u);
  EXPECT_EQ(shown_text(kicker[0]), "Модик");
  Element heading = page_.only("h1");
  ASSERT_NE(heading, nullptr);
  EXPECT_EQ(shown_text(heading), "Налаштування");
  // only() is called twice so that a missing or repeated title compares as "" instead of
  // dereferencing null.
  EXPECT_EQ(page_.only("title") != nullptr ? shown_text(page_.only("title")) : "", "Murv");
}

TEST_F(PageMarkup, IconsAreInlineVectorImagesOfOnePathInTheTextColour) {
  // Each icon by the element that holds it (its own id, or the button it sits in) and its size.
  const std::map<std::string, std::string> sizes = {
      {"btn-settings", "18"}, {"btn-folder", "14"}, {"ico-check", "18"},   {"ico-download", "18"},
      {"ico-busy", "18"},     {"btn-back", "18"},   {"btn-cabinet", "16"},
  };
  const std::vector<Element> icons = page_.all("svg");
  // The same number of svgs as holders, and with the distinct-holder check below this gives
  // exactly one icon per holder.
  ASSERT_EQ(icons.size(), sizes.size());
  std::set<std::string> seen;
  for (Element icon : icons) {
    const std::string holder =
        attribute(icon, "id").value_or(attribute_or_empty(icon->parent, "id"));
    seen.insert(holder);
    const auto size = sizes.find(holder);
    ASSERT_NE(size, sizes.end()) << "an icon in " << name_of(icon->parent);
    // Written as "viewbox" because the HTML parser lowercases attribute names.
    EXPECT_EQ(attribute(icon, "viewbox"), "0 0 24 24") << holder;
    EXPECT_EQ(attribute(icon, "width"), size->second) << holder;
    EXPECT_EQ(attribute(icon, "height"), size->second) << holder;
    EXPECT_EQ(attribute(icon, "aria-hidden"), "true") << holder;
    const std::vector<Element> paths = children_of(icon);
    ASSERT_EQ(paths.size(), 1u) << holder;
    EXPECT_EQ(tag_of(paths[0]), "path") << holder;
    // The single path uses currentColor, so each icon takes the colour of the surrounding text.
    EXPECT_EQ(attribute(paths[0], "fill"), "currentColor") << holder;
    EXPECT_FALSE(attribute_or_empty(paths[0], "d").empty()) << holder;
  }
  EXPECT_EQ(seen.size(), sizes.size()) << "one icon for each holder";
}

// The code points of a valid UTF-8 text.
std::u32string code_points(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte give the length: 110xxxxx means 2, 1110xxxx means 3, anything
    // higher means 4.
    const int length = lead < 0x80 ? 1 : lead >> 5 == 6 ? 2 : lead >> 4 == 14 ? 3 : 4;
    // The lead byte keeps 5, 4 or 3 payload bits for lengths 2, 3 and 4. For "ʼ" (CA BC), 0xCA &
    // 0x1F gives 0x0A, and (0x0A << 6) | 0x3C gives 0x2BC.
    char32_t point = length == 1 ? lead : lead & (0x3f >> (length - 1));
    // The bound on i + k keeps a truncated final sequence from reading past the end.
    for (int k = 1; k < length && i + k < text.size(); ++k) {
      point = point << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3f);
    }
    out.push_back(point);
    i += length;
  }
  return out;
}

// The whole Cyrillic block, U+0400 to U+04FF.
bool is_cyrillic(char32_t c) {
  return c >= 0x0400 && c <= 0x04ff;
}

TEST(PageTexts, EveryApostropheInAUkrainianWordIsTheModifierLetter) {
  std::size_t modifier_letters = 0;
  for (const char* path : {"/index.html", "/main.js"}) {
    const std::string bytes = file_text(path);
    // Valid UTF-8 is checked first because code_points relies on it.
    ASSERT_TRUE(is_valid_utf8(bytes)) << path;
    const std::u32string text = code_points(bytes);
    // Starts at 1 and stops before the last code point, so each candidate has neighbours on both
    // sides.
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
      const char32_t c = text[i];
      if (c != U'\'' && c != U'\u2019' && c != U'\u02bc') {
        continue;
      }
      // An apostrophe counts as inside a word only when Cyrillic letters stand on both sides of
      // it.
      const bool in_word = is_cyrillic(text[i - 1]) && is_cyrillic(text[i + 1]);
      if (c == U'\u02bc') {
        EXPECT_TRUE(in_word) << path << ": a U+02BC outside a word at code point " << i;
        ++modifier_letters;
      } else {
        EXPECT_FALSE(in_word) << path << ": U+" << std::hex << static_cast<std::uint32_t>(c)
                              << " in a word at code point " << std::dec << i;
      }
    }
  }
  // At least one U+02BC must occur, as in the button text "Привʼязати".
  EXPECT_GE(modifier_letters, 1u) << "Привʼязати";
}

}  // namespace
}  // namespace murv::page
