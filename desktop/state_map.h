#pragma once

#include <map>
#include <memory>
#include <typeindex>
#include <utility>

namespace murv::desktop {

// Application-wide values, one per type, registered before the application is built and
// unchanged after it: lookups from any thread need no lock. Each value guards its own contents.
class StateMap {
 public:
  // Registers a value of type T built from `args`. False, and nothing changes, when a value of
  // that type is registered already.
  template <class T, class... Args>
  bool emplace(Args&&... args) {
    const std::type_index type(typeid(T));
    if (values_.contains(type)) {
      return false;
    }
    values_.emplace(type, std::make_shared<T>(std::forward<Args>(args)...));
    return true;
  }

  [[nodiscard]] void* get(std::type_index type) const {
    const auto found = values_.find(type);
    return found == values_.end() ? nullptr : found->second.get();
  }

 private:
  std::map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace murv::desktop
