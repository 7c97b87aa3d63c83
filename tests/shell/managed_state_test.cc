/*
 * Tests the shell's state cells. Each test drives one cell through normal use, then poisons it by
 * throwing while its lock is held. After that, every operation on the cell reports failure with an
 * empty optional or false instead of a result. The helpers throw_while_holding and poison do the
 * poisoning for any cell type that has lock() and is_poisoned().
 */
#include "shell/managed_state.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace murv::shell {
namespace {

template <class Cell>
void throw_while_holding(Cell& cell) {
  // The exception leaves the function while this guard still holds the lock, and poison() then
  // checks that this left the cell poisoned.
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  throw std::runtime_error("holder failed");
}

template <class Cell>
void poison(Cell& cell) {
  EXPECT_THROW(throw_while_holding(cell), std::runtime_error);
  ASSERT_TRUE(cell.is_poisoned());
}

TEST(NotifyGate, StartsFromTheSavedKeyAndHandlesEachNewKeyOnce) {
  NotifyGate gate(std::string("0.3.0|0.3.0"));
  // The key given at construction counts as already handled, so it gives false, while a different
  // key gives true once and false on every repeat.
  EXPECT_EQ(gate.store_if_new("0.3.0|0.3.0"), false);
  EXPECT_EQ(gate.store_if_new("0.3.1|0.3.0"), true);
  EXPECT_EQ(gate.store_if_new("0.3.1|0.3.0"), false);

  NotifyGate empty(std::nullopt);
  EXPECT_EQ(empty.store_if_new(""), true);  // an empty key still differs from none
  EXPECT_EQ(empty.store_if_new(""), false);

  poison(gate);
  // Once poisoned, store_if_new gives no value at all instead of true or false.
  EXPECT_FALSE(gate.store_if_new("0.3.2|0.3.0").has_value());
}

TEST(HealthGate, GivesTheFlagItReplaces) {
  HealthGate gate;
  EXPECT_EQ(gate.exchange(true), false);  // the rising edge
  EXPECT_EQ(gate.exchange(true), true);
  EXPECT_EQ(gate.exchange(false), true);
  poison(gate);
  EXPECT_FALSE(gate.exchange(true).has_value());
}

TEST(StreamCell, KeepsTheLastSnapshotUntilPoisoned) {
  StreamCell cell;
  EXPECT_EQ(cell.copy(), std::nullopt);
  const StreamSnapshot first{true, 1, 300, 300, {"overlay"}};
  EXPECT_TRUE(cell.store(first));
  EXPECT_EQ(cell.copy(), first);
  poison(cell);
  EXPECT_FALSE(cell.store(StreamSnapshot{}));
  // A snapshot was stored before the poisoning, yet copy now gives nullopt.
  EXPECT_EQ(cell.copy(), std::nullopt);
}

TEST(TrayCell, StartsEmptyAndHoldsOneIcon) {
  TrayCellOf<std::shared_ptr<std::string>> cell;
  auto guard = cell.lock();
  ASSERT_TRUE(guard.has_value());
  // Two dereferences reach the held optional through the guard, and a fresh cell holds none.
  EXPECT_FALSE((**guard).has_value());
  **guard = std::make_shared<std::string>("icon");
  EXPECT_EQ(*(**guard).value(), "icon");
}

}  // namespace
}  // namespace murv::shell
