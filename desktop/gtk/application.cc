#include <filesystem>
#include <string_view>

#include "base/platform/system.h"
#include "desktop/application.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/notification_service.h"
#include "desktop/gtk/tray_area.h"
#include "desktop/gtk/web_window.h"

namespace murv::desktop {
namespace {

// The web view's persistent profile, in the application's own folder rather than under the
// engine's defaults below HOME.
std::filesystem::path profile_dir(const config::AppContext& app) {
  return platform::local_data_dir() / app.data_folder / "webview";
}

WebKitWebContext* make_web_context(const config::AppContext& app) {
  const std::filesystem::path base = profile_dir(app);
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (base / "data").c_str(),
                                      "base-cache-directory", (base / "cache").c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context),
                                               (base / "data" / "cookies.sqlite").c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_object_unref(data);
  // One small local document: the smallest caches serve it best.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return context;
}

}  // namespace

AppCore::AppCore() = default;

AppCore::~AppCore() {
  shutdown();
}

gtk::WebWindow* AppCore::find_window(std::string_view label) const {
  const auto found = windows.find(label);
  return found == windows.end() ? nullptr : found->second.get();
}

bool AppCore::has_window(std::string_view label) const {
  std::lock_guard lock(labels_mutex);
  return open_labels.contains(std::string(label));
}

void AppCore::request_exit(int code) {
  if (!exit_requested) {
    exit_requested = true;
    exit_code = code;
  }
  if (loop != nullptr && g_main_loop_is_running(loop)) {
    g_main_loop_quit(loop);
  }
}

void AppCore::window_closed(std::string_view label) {
  const auto found = windows.find(label);
  if (found == windows.end()) {
    return;
  }
  std::unique_ptr<gtk::WebWindow> window = std::move(found->second);
  windows.erase(found);
  {
    std::lock_guard lock(labels_mutex);
    open_labels.erase(std::string(label));
  }
  WindowEvent event(WindowEventKind::Destroyed);
  if (parts.window_events) {
    parts.window_events(Window(shared_from_this(), std::string(label)), event);
  }
  window.reset();
  if (windows.empty()) {
    request_exit(0);
  }
}

void AppCore::deliver_to_pages(const std::string& message) {
  for (const auto& [label, window] : windows) {
    window->deliver(message);
  }
}

void AppCore::shutdown() {
  if (shut_down) {
    return;
  }
  shut_down = true;
  // What the user sees goes first, so that an exit is seen at once whatever still runs: the tray
  // icon, an open folder picker (whose waiting task is answered with no folder), the windows.
  tray.reset();
  for (auto& [id, hook] : std::exchange(on_shutdown, {})) {
    hook();
  }
  {
    std::lock_guard lock(labels_mutex);
    open_labels.clear();
  }
  windows.clear();
  if (GdkDisplay* display = gdk_display_get_default()) {
    gdk_display_flush(display);
  }
  // No main-thread work runs any more: threads that wait for some are told so at once, which
  // lets the runtime's tasks see their stop token and return.
  queue->close();
  // A toast still waiting for the notification service is dropped: its task returns at once.
  gtk::end_notifications(*this);
  // Waits a moment for the tasks at most: a task that does not watch its token does not hold the
  // exit. A site request wakes on its token's stop and returns within milliseconds, so the
  // refreshes and the loops are over well within the wait.
  runtime.stop();
  origin.reset();
  if (web_context != nullptr) {
    g_object_unref(web_context);
    web_context = nullptr;
  }
  if (loop != nullptr) {
    g_main_loop_unref(loop);
    loop = nullptr;
  }
}

Builder& Builder::setup(SetupHook hook) {
  parts_.setup = std::move(hook);
  return *this;
}

Builder& Builder::on_window_event(WindowEventListener listener) {
  parts_.window_events = std::move(listener);
  return *this;
}

Builder& Builder::invoke_handler(InvokeHandler handler) {
  parts_.invoke = std::move(handler);
  return *this;
}

Builder& Builder::url_opener(UrlOpener opener) {
  parts_.opener = std::move(opener);
  return *this;
}

Builder& Builder::toast_app_name(std::string name) {
  parts_.toast_app_name = std::move(name);
  return *this;
}

Builder& Builder::launch_at_login(std::vector<std::string> arguments) {
  parts_.launch_arguments = std::move(arguments);
  return *this;
}

Builder& Builder::thread_starter(ThreadStarter starter) {
  parts_.thread_starter = std::move(starter);
  return *this;
}

Result<Application> Builder::build(config::AppContext context) && {
  // The program's name is its windows' class for the desktop, which finds the desktop entry
  // (StartupWMClass) and its icon by it.
  if (g_get_prgname() == nullptr && !context.package.package_name.empty()) {
    g_set_prgname(context.package.package_name.c_str());
    gdk_set_program_class(context.package.package_name.c_str());
  }
  const char* application_name = g_get_application_name();
  const char* program_name = g_get_prgname();
  if (application_name == nullptr ||
      (program_name != nullptr && std::string_view(application_name) == program_name)) {
    g_set_application_name(context.product_name.c_str());
  }
  if (!gtk_init_check(nullptr, nullptr)) {
    return fail(std::string(NO_DISPLAY_TEXT));
  }
  if (!context.assets) {
    return fail(std::string(NO_PAGE_FILES_TEXT));
  }
  auto core = std::make_shared<AppCore>();
  core->main_thread = std::this_thread::get_id();
  core->context = std::move(context);
  core->parts = std::move(parts_);
  if (!core->parts.opener) {
    core->parts.opener = default_url_opener();
  }
  if (core->parts.toast_app_name.empty()) {
    core->parts.toast_app_name = core->context.product_name;
  }
  if (core->parts.thread_starter) {
    core->runtime.set_thread_starter(core->parts.thread_starter);
  }
  Application application(core);
  core->origin =
      MURV_TRY(gtk::AppOrigin::start(core->context.assets, core->context.content_security_policy));
  core->web_context = make_web_context(core->context);
  core->loop = g_main_loop_new(nullptr, FALSE);
  for (const config::WindowConfig& config : core->context.windows) {
    if (core->windows.contains(config.label)) {
      return fail(std::string(TWO_WINDOWS_TEXT) + config.label);
    }
    std::unique_ptr<gtk::WebWindow> window = MURV_TRY(gtk::WebWindow::create(*core, config));
    core->windows.emplace(config.label, std::move(window));
    std::lock_guard lock(core->labels_mutex);
    core->open_labels.insert(config.label);
  }
  return application;
}

Application::~Application() {
  if (core_) {
    core_->shutdown();
  }
}

int Application::run() {
  AppCore& core = *core_;
  if (core.has_run || core.shut_down) {
    return core.exit_code;
  }
  core.has_run = true;
  if (core.parts.setup) {
    core.parts.setup(handle());
  }
  std::vector<std::string> labels;
  for (const auto& [label, window] : core.windows) {
    labels.push_back(label);
  }
  for (const std::string& label : labels) {
    if (gtk::WebWindow* window = core.find_window(label)) {
      window->present_initially();
    }
  }
  if (!core.exit_requested) {
    g_main_loop_run(core.loop);
  }
  core.shutdown();
  return core.exit_code;
}

}  // namespace murv::desktop
