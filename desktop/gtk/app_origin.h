#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "config/page_assets.h"

namespace murv::desktop::gtk {

// The app origin: a plain-HTTP server on 127.0.0.1 inside this process, on a free port, that
// answers the web view's requests from the page's built-in files. WebKitGTK plays media only
// from a network origin (not from a custom URI scheme), so the page is served this way. Only the
// loopback address is bound; requests that do not name the origin in their Host header (a page
// elsewhere reaching it through a rebound host name) are refused. It runs on the main loop.
class AppOrigin {
 public:
  // Starts serving. `policy` is the configured content security policy; each HTML file is sent
  // with it plus its hash sources.
  [[nodiscard]] static Result<std::unique_ptr<AppOrigin>> start(
      std::shared_ptr<const config::PageAssets> assets, std::string policy);
  ~AppOrigin();
  AppOrigin(const AppOrigin&) = delete;
  AppOrigin& operator=(const AppOrigin&) = delete;

  // "http://127.0.0.1:<port>", without a trailing "/".
  [[nodiscard]] const std::string& origin() const { return origin_; }

  // Whether `uri` is an address of this origin (its root or a path below it).
  [[nodiscard]] bool contains(std::string_view uri) const;

  struct Server;

 private:
  AppOrigin() = default;

  std::unique_ptr<Server> server_;
  std::string origin_;
};

}  // namespace murv::desktop::gtk
