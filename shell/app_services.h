#pragma once

#include <string>
#include <typeinfo>

#include "base/result.h"
#include "desktop/app_handle.h"
#include "desktop/application.h"

// The engine's process-wide objects that the shell's operations share: the one settings store
// (so that no two load-change-save sequences of settings.json undo each other), the one mod
// installer and the one executable updater (each lets one of its operations run at a time).
// They live in the application's typed state beside the four cells.
namespace murv::shell {

// Registers the SettingsStore, the ModInstaller and the AppUpdater with their production options.
void manage_services(desktop::Builder& builder);

// The registered value of type T; a failure names the type when none is registered, which only a
// wrongly assembled application can meet.
template <class T>
[[nodiscard]] Result<T*> service(const desktop::AppHandle& app) {
  if (T* value = app.state<T>()) {
    return value;
  }
  return fail(std::string("the application has no ") + typeid(T).name());
}

}  // namespace murv::shell
