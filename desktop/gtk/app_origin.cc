#include "desktop/gtk/app_origin.h"

#include <libsoup/soup.h>

#include <vector>

#include "desktop/content_type.h"
#include "desktop/framework_texts.h"
#include "desktop/page_csp.h"

namespace murv::desktop::gtk {

struct AppOrigin::Server {
  SoupServer* soup = nullptr;
  std::shared_ptr<const config::PageAssets> assets;
  std::string policy;
  std::string host;  // "127.0.0.1:<port>"

  // Stops the listening sockets before the reference is dropped.
  ~Server() {
    if (soup != nullptr) {
      soup_server_disconnect(soup);
      g_object_unref(soup);
    }
  }
};

namespace {

bool is_html(std::string_view path) {
  return content_type_for(path).starts_with("text/html");
}

void answer(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
  const auto* server = static_cast<const AppOrigin::Server*>(data);
  SoupMessageHeaders* request_headers = soup_server_message_get_request_headers(message);
  SoupMessageHeaders* response_headers = soup_server_message_get_response_headers(message);
  const char* host = soup_message_headers_get_one(request_headers, "Host");
  if (host == nullptr || server->host != host) {
    soup_server_message_set_status(message, SOUP_STATUS_MISDIRECTED_REQUEST, "Misdirected Request");
    return;
  }
  const std::string_view method = soup_server_message_get_method(message);
  // HEAD is allowed next to GET. Any other method gets 405 and an Allow header listing the two.
  if (method != "GET" && method != "HEAD") {
    soup_message_headers_replace(response_headers, "Allow", "GET, HEAD");
    soup_server_message_set_status(message, SOUP_STATUS_METHOD_NOT_ALLOWED, nullptr);
    return;
  }
  const std::optional<std::span<const unsigned char>> bytes = server->assets->get(path);
  if (!bytes) {
    soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
    return;
  }
  if (is_html(path)) {
    // The script hash source always comes first. A null pointer from inline_hash_sources means the
    // file has no inline sources of its own.
    std::vector<std::string> sources{server->assets->script_hash_source()};
    if (const std::vector<std::string>* inline_sources =
            server->assets->inline_hash_sources(path)) {
      sources.insert(sources.end(), inline_sources->begin(), inline_sources->end());
    }
    const std::string policy = page_csp(server->policy, sources);
    soup_message_headers_replace(response_headers, "Content-Security-Policy", policy.c_str());
  }
  // The files are built into the executable and change only with it; a new executable serves a
  // new origin (another port), so nothing may be kept from an earlier run.
  soup_message_headers_replace(response_headers, "Cache-Control", "no-store");
  soup_message_headers_replace(response_headers, "X-Content-Type-Options", "nosniff");
  const std::string content_type(content_type_for(path));
  // SOUP_MEMORY_STATIC makes libsoup use the asset bytes in place, which relies on them living as
  // long as the response. The Server's shared_ptr holds the assets.
  soup_server_message_set_response(message, content_type.c_str(), SOUP_MEMORY_STATIC,
                                   reinterpret_cast<const char*>(bytes->data()), bytes->size());
  soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
}

}  // namespace

Result<std::unique_ptr<AppOrigin>> AppOrigin::start(
    std::shared_ptr<const config::PageAssets> assets, std::string policy) {
  std::unique_ptr<AppOrigin> origin(new AppOrigin());
  origin->server_ = std::make_unique<Server>();
  Server& server = *origin->server_;
  server.assets = std::move(assets);
  server.policy = std::move(policy);
  server.soup = soup_server_new("server-header", "Murv", nullptr);

  GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
  // Port 0 asks the system for a free port; the chosen one is read back below.
  GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
  g_object_unref(loopback);
  GError* error = nullptr;
  const gboolean listening =
      soup_server_listen(server.soup, address, static_cast<SoupServerListenOptions>(0), &error);
  g_object_unref(address);
  if (!listening) {
    std::string text = error != nullptr ? error->message : std::string(CANNOT_LISTEN_TEXT);
    g_clear_error(&error);
    return fail(text);
  }
  GSList* uris = soup_server_get_uris(server.soup);
  // Only one address is bound, so the first URI carries the port. With no URIs the port is -1, and
  // the check below fails.
  const int port = uris != nullptr ? g_uri_get_port(static_cast<GUri*>(uris->data)) : -1;
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
  if (port <= 0) {
    return fail(std::string(NO_PAGE_PORT_TEXT));
  }
  server.host = "127.0.0.1:" + std::to_string(port);
  origin->origin_ = "http://" + server.host;
  // A null path registers the handler for every request path.
  soup_server_add_handler(server.soup, nullptr, answer, &server, nullptr);
  return origin;
}

AppOrigin::~AppOrigin() = default;

bool AppOrigin::contains(std::string_view uri) const {
  if (!uri.starts_with(origin_)) {
    return false;
  }
  const std::string_view rest = uri.substr(origin_.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace murv::desktop::gtk
