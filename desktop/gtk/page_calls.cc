#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json/strict_json.h"
#include "desktop/command.h"
#include "desktop/framework_texts.h"
#include "desktop/gtk/app_core.h"
#include "desktop/gtk/bridge_text.h"
#include "desktop/gtk/web_window.h"
#include "desktop/page_operation.h"
#include "desktop/url_scope.h"

namespace murv::desktop {
namespace {

using Json = nlohmann::json;

// The reply of one page call: the answer goes back through the main thread to the page of the
// window that made the call (when it still shows the app origin).
Reply reply_to(const std::shared_ptr<AppCore>& core, std::string label, std::string document,
               std::uint64_t call) {
  return Reply([weak = std::weak_ptr<AppCore>(core), label = std::move(label),
                document = std::move(document), call](bool resolved, std::string json_text) {
    const std::shared_ptr<AppCore> owner = weak.lock();
    if (!owner) {
      return;
    }
    std::string message = gtk::settle_message(document, call, resolved, json_text);
    owner->queue->push([weak, label, message = std::move(message)] {
      if (const std::shared_ptr<AppCore> core = weak.lock()) {
        if (gtk::WebWindow* window = core->find_window(label)) {
          window->deliver(message);
        }
      }
    });
  });
}

Result<Json> window_operation(std::string_view name, gtk::WebWindow& window) {
  GtkWindow* gtk_window = window.gtk_window();
  if (name == "title") {
    const char* title = gtk_window_get_title(gtk_window);
    return Json(title != nullptr ? title : "");
  }
  if (name == "is_visible") {
    return Json(window.is_visible());
  }
  if (name == "is_resizable") {
    return Json(static_cast<bool>(gtk_window_get_resizable(gtk_window)));
  }
  if (name == "is_maximizable") {
    return Json(window.config().maximizable && gtk_window_get_resizable(gtk_window));
  }
  if (name == "is_minimizable") {
    return Json(window.config().minimizable);
  }
  if (name == "is_closable") {
    return Json(static_cast<bool>(gtk_window_get_deletable(gtk_window)));
  }
  const int scale = gtk_widget_get_scale_factor(GTK_WIDGET(gtk_window));
  if (name == "scale_factor") {
    return Json(scale);
  }
  // name == "inner_size": the page's area in physical pixels.
  GtkAllocation area;
  gtk_widget_get_allocation(GTK_WIDGET(window.web_view()), &area);
  return Json{{"width", area.width * scale}, {"height", area.height * scale}};
}

Result<Json> open_url_operation(AppCore& core, const config::WindowPermissions& permissions,
                                const Json& payload) {
  const Json* url = nullptr;
  if (payload.is_object()) {
    if (const auto found = payload.find("url"); found != payload.end()) {
      url = &*found;
    }
  }
  if (url == nullptr) {
    return fail(invalid_args("url", "open_url", missing_key("open_url", "url")));
  }
  if (!url->is_string()) {
    return fail(invalid_args("url", "open_url", NOT_A_STRING_TEXT));
  }
  const std::string& address = url->get_ref<const std::string&>();
  if (!url_allowed(address, permissions.open_url_allow, permissions.open_url_deny)) {
    return fail(url_not_allowed(address));
  }
  MURV_TRY(core.parts.opener(address));
  return Json(nullptr);
}

Result<Json> event_operation(const Json& payload) {
  const auto found = payload.is_object() ? payload.find("event") : payload.end();
  if (!payload.is_object() || found == payload.end() || !found->is_string() ||
      !gtk::is_event_name(found->get_ref<const std::string&>())) {
    return fail(std::string(INVALID_EVENT_NAME_TEXT));
  }
  return Json(nullptr);
}

Result<Json> run_operation(AppCore& core, gtk::WebWindow& window,
                           const config::Operation& operation, const Json& payload) {
  const config::WindowPermissions* permissions = core.context.permissions_of(window.label());
  if (permissions == nullptr || !permissions->allows(operation.facility, operation.name)) {
    return fail(operation_not_allowed(operation));
  }
  if (!is_offered(operation)) {
    return fail(command_not_found(operation_name(operation)));
  }
  if (operation.facility == "app") {
    const config::AppContext& context = core.context;
    return Json(operation.name == "name"      ? context.product_name
                : operation.name == "version" ? context.version
                                              : context.identifier);
  }
  if (operation.facility == "event") {
    return event_operation(payload);
  }
  if (operation.facility == "window") {
    return window_operation(operation.name, window);
  }
  return open_url_operation(core, *permissions, payload);
}

// The call that a message names, read from the message's head alone. The bridge writes every
// message as {"id":<number>,"doc":"<hex token>",...} with nothing before these two, so a call whose
// command or payload the strict reader refuses (a lone surrogate escape, nesting beyond its limit)
// can still be answered. Only that exact head is read, a document token only as the bridge makes
// it (lower-case hex, no escapes); a message that does not begin so names no call.
struct CallHead {
  std::uint64_t id = 0;
  std::string_view document;
};

std::optional<CallHead> read_call_head(std::string_view message) {
  constexpr std::string_view ID = R"({"id":)";
  constexpr std::string_view DOC = R"(,"doc":")";
  if (!message.starts_with(ID)) {
    return std::nullopt;
  }
  message.remove_prefix(ID.size());
  CallHead head;
  const auto [end, error] =
      std::from_chars(message.data(), message.data() + message.size(), head.id);
  const std::size_t digits = static_cast<std::size_t>(end - message.data());
  // JSON writes no leading zeros; from_chars refuses a sign and numbers beyond 64 bits.
  if (error != std::errc() || (digits > 1 && message.front() == '0')) {
    return std::nullopt;
  }
  message.remove_prefix(digits);
  if (!message.starts_with(DOC)) {
    return std::nullopt;
  }
  message.remove_prefix(DOC.size());
  const std::size_t token = message.find_first_not_of("0123456789abcdef");
  if (token == 0 || token == std::string_view::npos || message[token] != '"') {
    return std::nullopt;
  }
  head.document = message.substr(0, token);
  return head;
}

// A message that the strict reader refused still settles the call that it names, so the page's
// promise does not wait for ever; it can do no more than reject that call of that document.
void reject_unreadable(AppCore& core, const gtk::WebWindow& window, std::string_view message) {
  if (const std::optional<CallHead> head = read_call_head(message)) {
    reply_to(core.shared_from_this(), window.label(), std::string(head->document), head->id)
        .reject(UNREADABLE_CALL_TEXT);
  }
}

}  // namespace

void AppCore::page_call(gtk::WebWindow& window, std::string_view message) {
  Result<Json> parsed = murv::json::parse(message);
  if (!parsed) {
    reject_unreadable(*this, window, message);
    return;
  }
  if (!parsed->is_object()) {
    return;
  }
  const Json& call = *parsed;
  const auto id = call.find("id");
  const auto name = call.find("cmd");
  const auto document = call.find("doc");
  if (id == call.end() || !id->is_number_unsigned() || document == call.end() ||
      !document->is_string()) {
    return;
  }
  Reply reply = reply_to(shared_from_this(), window.label(), document->get<std::string>(),
                         id->get<std::uint64_t>());
  if (name == call.end() || !name->is_string()) {
    reply.reject(INVALID_CALL_TEXT);
    return;
  }
  const std::string& command = name->get_ref<const std::string&>();
  const auto found = call.find("payload");
  Json payload = found != call.end() ? *found : Json::object();

  if (names_operation(command)) {
    const std::optional<config::Operation> operation = parse_operation(command);
    if (!operation) {
      reply.reject(command_not_found(command));
      return;
    }
    Result<Json> answer = run_operation(*this, window, *operation, payload);
    if (answer) {
      reply.resolve(*answer);
    } else {
      reply.reject(answer.error());
    }
    return;
  }

  CommandRequest request{command, std::move(payload), Window(shared_from_this(), window.label()),
                         std::move(reply)};
  const bool taken = parts.invoke && parts.invoke(request);
  if (!taken) {
    request.reply.reject(command_not_found(request.name));
  }
}

}  // namespace murv::desktop
