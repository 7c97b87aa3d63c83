#pragma once

#include <cstdio>
#include <cstdlib>
#include <typeinfo>

#include "desktop/app_handle.h"
#include "desktop/application.h"
#include "engine/self_update/update_offer.h"

// The engine's one-per-process services, kept in the application's typed state: the settings
// store through which every load-change-save of settings.json runs, the mod installer that lets
// one installation run at a time, the executable updater that serialises the swaps and keeps the
// path the process was started from, and the memo of the file digests that every status check
// reads.
namespace murv::shell {

// Registers a SettingsStore, a ModInstaller, an AppUpdater with their production options, and a
// FileDigests.
// Tests register their own (with short limits, a stand-in executable) instead.
void manage_engine_services(desktop::Builder& builder);

// The executable that the site's offers are judged against: the path the AppUpdater took at
// start, read through the FileDigests.
[[nodiscard]] RunningExecutable running_executable(const desktop::AppHandle& app);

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
