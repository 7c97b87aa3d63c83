#pragma once

#include <atomic>
#include <cassert>
#include <exception>
#include <expected>
#include <mutex>
#include <string_view>
#include <utility>

namespace murv {

// The mark of a lock whose holder failed while holding it. The value behind such a lock may be
// half changed, so it is never handed out again.
struct Poisoned {
  // The text that a caller reports when it has to turn the mark into a failure.
  static constexpr std::string_view TEXT = "poisoned lock: another task failed inside";
};

namespace detail {
#ifndef NDEBUG
// How many guards the current thread holds; debug builds check that it never exceeds one.
inline thread_local int held_guards = 0;
#endif
}  // namespace detail

// One value behind its own mutual-exclusion lock, with a poisoned mark: a holder that leaves the
// lock's scope through an exception marks the lock, and from then on every attempt to lock it
// reports the mark instead of handing out the value.
//
// No code may hold two Guarded locks at once, not even two different ones: the application's cells
// are taken in no fixed order, so holding two could deadlock. Debug builds assert this per thread.
template <class T>
class Guarded {
 public:
  // Access to the value for as long as the guard lives.
  class Guard {
   public:
    Guard(Guard&& other) noexcept
        : owner_(std::exchange(other.owner_, nullptr)),
          lock_(std::move(other.lock_)),
          exceptions_at_entry_(other.exceptions_at_entry_) {}
    Guard& operator=(Guard&&) = delete;
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

    ~Guard() {
      if (owner_ == nullptr) {
        return;
      }
      // More exceptions in flight than when the lock was taken: this holder is failing.
      if (std::uncaught_exceptions() > exceptions_at_entry_) {
        owner_->poisoned_ = true;
      }
#ifndef NDEBUG
      --detail::held_guards;
#endif
    }

    T& operator*() const {
      return owner_->value_;
    }
    T* operator->() const {
      return &owner_->value_;
    }

   private:
    friend class Guarded;
    Guard(Guarded& owner, std::unique_lock<std::mutex> lock)
        : owner_(&owner), lock_(std::move(lock)), exceptions_at_entry_(std::uncaught_exceptions()) {
#ifndef NDEBUG
      ++detail::held_guards;
#endif
    }

    Guarded* owner_;
    std::unique_lock<std::mutex> lock_;
    int exceptions_at_entry_;
  };

  explicit Guarded(T initial = T{}) : value_(std::move(initial)) {}
  Guarded(const Guarded&) = delete;
  Guarded& operator=(const Guarded&) = delete;

  // Waits for the lock. Gives the guard, or the mark when an earlier holder failed inside.
  [[nodiscard]] std::expected<Guard, Poisoned> lock() {
#ifndef NDEBUG
    assert(detail::held_guards == 0 && "a second managed lock taken while one is held");
#endif
    std::unique_lock<std::mutex> lock(mutex_);
    if (poisoned_) {
      return std::unexpected(Poisoned{});
    }
    return Guard(*this, std::move(lock));
  }

  // Whether a holder has failed inside. Reads the mark without the lock, so that it can be asked
  // while a guard is held, even by its holder.
  [[nodiscard]] bool is_poisoned() const {
    return poisoned_.load();
  }

 private:
  std::mutex mutex_;
  // Set only under the lock; atomic so that is_poisoned can read it without the lock.
  std::atomic<bool> poisoned_ = false;
  T value_;
};

}  // namespace murv
