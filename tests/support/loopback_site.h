#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace murv::test {

// One request as the loopback site received it.
struct RecordedRequest {
  std::string method;        // "GET", "POST"
  std::string path;          // without the query
  std::string user_agent;    // empty when the request had none
  std::string content_type;  // empty when the request had none
  std::string body;
  // The names of every header the request carried, as sent, in case-insensitive order.
  std::vector<std::string> header_names;
};

// How the site answers one path.
struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  // Announces the whole body's length, sends only its first `cut_after` bytes, then closes the
  // connection.
  std::optional<std::size_t> cut_after;
  // Holds the reply's head back this long before answering.
  std::chrono::milliseconds stall_before_head{0};
  // Sends the head and the first half of the body (or the first `cut_after` bytes), then waits
  // this long before it goes on.
  std::chrono::milliseconds stall_in_body{0};
  // Announces this Content-Length and sends `body` (which must not be empty) again and again up
  // to it, as fast as the client takes it; with `stall_in_body`, waits that long before every
  // piece after the first.
  std::optional<std::uint64_t> announced_length;
  // Sends `body` (which must not be empty) again and again without end, chunked, until the
  // client goes or the site is destroyed.
  bool endless = false;
};

// A JSON reply with the given status.
[[nodiscard]] ScriptedReply json_reply(std::string body, int status = 200);
// A redirect to `location` (a path on this site or a full address).
[[nodiscard]] ScriptedReply redirect_reply(std::string location, int status = 302);

// A real HTTP server on 127.0.0.1 and a free port, for tests that talk to "the site". It runs on
// a thread of its own from construction to destruction; every stall ends at once when the site
// is destroyed, so a test never waits on it for longer than its own client does.
//
//   LoopbackSite site;
//   site.on("/api/client-mod/latest", json_reply(R"({"version":"1.0",...})"));
//   ScopedEnv base("MURV_API_BASE", site.base());
//   ... make the request ...
//   EXPECT_EQ(site.requests().at(0).user_agent, "Murv-Updater/0.3.0");
//
// A path that no test scripted answers 404 with an empty body. Scripts can change while the site
// runs; every method is answered by the same script.
class LoopbackSite {
 public:
  enum class Transport { Http, Https };

  // With Https the site serves TLS with a fresh self-signed certificate for 127.0.0.1, which a
  // client trusts only when given certificate_pem().
  explicit LoopbackSite(Transport transport = Transport::Http);
  ~LoopbackSite();
  LoopbackSite(const LoopbackSite&) = delete;
  LoopbackSite& operator=(const LoopbackSite&) = delete;

  [[nodiscard]] int port() const;
  // "http://127.0.0.1:<port>" (or https), with no trailing "/".
  [[nodiscard]] std::string base() const;
  // The address of a path on this site: base() + path.
  [[nodiscard]] std::string url(std::string_view path) const;
  // The TLS certificate in PEM form; empty for a plain HTTP site.
  [[nodiscard]] const std::string& certificate_pem() const;

  void on(std::string_view path, ScriptedReply reply);
  // Holds every reply to `path` back before its head, its request already recorded, until
  // release(path); a site destroyed meanwhile answers it 503. A test lets several clients reach
  // the same step this way and then lets them go on together.
  void hold(std::string_view path);
  void release(std::string_view path);
  // Every request received so far, in the order of arrival.
  [[nodiscard]] std::vector<RecordedRequest> requests() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// A port on 127.0.0.1 on which nothing listens (it was free a moment ago).
[[nodiscard]] int unused_loopback_port();

}  // namespace murv::test
