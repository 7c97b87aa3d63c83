#pragma once

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "desktop/app_handle.h"
#include "desktop/application.h"

// The engine's one-per-process services, kept in the application's typed state: the settings
// store through which every load-change-save of settings.json runs, the mod installer that lets
// one installation run at a time, and the executable updater that serialises the swaps.
namespace murv::shell {

// Registers a SettingsStore, a ModInstaller and an AppUpdater with their production options.
// Tests register their own (with short limits, a stand-in executable) instead.
void manage_engine_services(desktop::Builder& builder);

// The registered service of type T. A missing one is a fault of the start-up code, not a state
// the application can go on from, so the process ends with a message naming the type.
template <class T>
[[nodiscard]] T& engine_service(const desktop::AppHandle& app) {
  T* service = app.state<T>();
  if (service == nullptr) {
    std::fprintf(stderr, "murv: the service %s is not registered\n", typeid(T).name());
    std::abort();
  }
  return *service;
}

}  // namespace murv::shell
