#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace murv::test {

// A TCP server on 127.0.0.1 and a free port that answers every connection with the same bytes,
// written as they stand, and then closes it: for replies that no HTTP server would send, such as
// a garbled status line or a Location holding bytes that are not UTF-8. With `repeated` it sends
// those bytes after the reply again and again, without end, until the client goes or the server
// ends: for a reply that never ends, such as trailer lines after a body. It reads each request's
// head before it answers. It runs on a thread of its own from construction to destruction.
class RawReplyServer {
 public:
  explicit RawReplyServer(std::string reply, std::string repeated = {});
  ~RawReplyServer();
  RawReplyServer(const RawReplyServer&) = delete;
  RawReplyServer& operator=(const RawReplyServer&) = delete;

  [[nodiscard]] int port() const;
  // "http://127.0.0.1:<port>" followed by `path`.
  [[nodiscard]] std::string url(std::string_view path) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace murv::test
