/*
 * Checks the rules that TrayMenuItem::create and TrayMenu::create keep, through their refusal
 * texts and through what a valid item or menu gives back.
 */
#include "desktop/tray_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace murv::desktop {
namespace {

TEST(TrayMenuItem, NeedsAnIdAndAText) {
  // Each case must be refused; with both id and text empty the refusal names the id, so the id is
  // checked before the text.
  const struct {
    const char* id;
    const char* text;
    const char* refusal;
  } cases[] = {
      {"", "Показати", "a tray menu item needs an id"},
      {"", "", "a tray menu item needs an id"},
      {"quit", "", "the tray menu item quit needs a text"},
  };
  for (const auto& c : cases) {
    const Result<TrayMenuItem> item = TrayMenuItem::create(c.id, c.text);
    ASSERT_FALSE(item) << "id \"" << c.id << "\", text \"" << c.text << "\"";
    EXPECT_EQ(item.error(), c.refusal);
  }
  // A third argument of false gives a disabled item, and the non-ASCII text comes back unchanged.
  const Result<TrayMenuItem> item = TrayMenuItem::create("show", "Показати", false);
  ASSERT_TRUE(item) << item.error();
  EXPECT_EQ(item->id(), "show");
  EXPECT_EQ(item->text(), "Показати");
  EXPECT_FALSE(item->enabled());
}

TEST(TrayMenu, NeedsItemsWithIdsOfTheirOwn) {
  // The dereference assumes every create succeeds, which holds here because each id and the text
  // are non-empty.
  const auto items = [](std::vector<const char*> ids) {
    std::vector<TrayMenuItem> made;
    for (const char* id : ids) {
      made.push_back(*TrayMenuItem::create(id, "Текст"));
    }
    return made;
  };
  const Result<TrayMenu> empty = TrayMenu::create({});
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), "a tray menu needs at least one item");
  // A repeated id is refused and named, even with another item between the two copies.
  const Result<TrayMenu> twice = TrayMenu::create(items({"show", "quit", "show"}));
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "two tray menu items have the id show");
  const Result<TrayMenu> menu = TrayMenu::create(items({"show", "quit"}));
  ASSERT_TRUE(menu) << menu.error();
  // The items keep the order in which they were given.
  ASSERT_EQ(menu->items().size(), 2u);
  EXPECT_EQ(menu->items()[1].id(), "quit");
}

}  // namespace
}  // namespace murv::desktop
