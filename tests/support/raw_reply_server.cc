#include "tests/support/raw_reply_server.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <stdexcept>
#include <thread>

namespace murv::test {
namespace {

#ifdef _WIN32
using Socket = SOCKET;
constexpr Socket NO_SOCKET = INVALID_SOCKET;
constexpr int SEND_FLAGS = 0;
void close_socket(Socket socket) {
  ::closesocket(socket);
}
#else
using Socket = int;
constexpr Socket NO_SOCKET = -1;
// A client that has gone must not end the test program with SIGPIPE.
constexpr int SEND_FLAGS = MSG_NOSIGNAL;
void close_socket(Socket socket) {
  ::close(socket);
}
#endif

// Waits up to 50 ms for the socket to be readable; the short wait lets the thread see the
// server's end.
bool readable(Socket socket) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  timeval wait{0, 50'000};
  // A timeout and a select error both give false, so callers just loop and recheck stopping,
  // waiting at most 50 ms a turn.
  return ::select(static_cast<int>(socket) + 1, &set, nullptr, nullptr, &wait) > 0;
}

}  // namespace

struct RawReplyServer::State {
  std::string reply;
  std::string repeated;
  Socket listener = NO_SOCKET;
  int port = 0;
  std::atomic<bool> stopping = false;
  std::jthread thread;

  // Reads the request up to the blank line that ends its head, or until the client goes.
  void read_head(Socket client) const {
    std::string received;
    char buffer[4096];
    while (!stopping && received.find("\r\n\r\n") == std::string::npos) {
      if (!readable(client)) {
        continue;
      }
      const auto got = ::recv(client, buffer, sizeof buffer, 0);
      if (got <= 0) {
        return;
      }
      received.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Sends all of `bytes`; false when the client has gone or the server is ending.
  bool send_all(Socket client, const std::string& bytes) const {
    std::size_t sent = 0;
    while (!stopping && sent < bytes.size()) {
      const auto wrote =
          ::send(client, bytes.data() + sent, static_cast<int>(bytes.size() - sent), SEND_FLAGS);
      if (wrote <= 0) {
        return false;
      }
      sent += static_cast<std::size_t>(wrote);
    }
    // False once stopping is set even when every byte went out, which ends answer's repeat loop at
    // shutdown.
    return !stopping;
  }

  void answer(Socket client) const {
    read_head(client);
    if (send_all(client, reply) && !repeated.empty()) {
      while (send_all(client, repeated)) {
      }
    }
    close_socket(client);
  }

  void serve() const {
    while (!stopping) {
      if (!readable(listener)) {
        continue;
      }
      // Clients are served one after another on this thread, so a second connection waits in the
      // backlog until the first is closed.
      const Socket client = ::accept(listener, nullptr, nullptr);
      if (client != NO_SOCKET) {
        answer(client);
      }
    }
  }
};

RawReplyServer::RawReplyServer(std::string reply, std::string repeated)
    : state_(std::make_unique<State>()) {
#ifdef _WIN32
  WSADATA data;
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    throw std::runtime_error("cannot start Windows sockets");
  }
#endif
  state_->reply = std::move(reply);
  state_->repeated = std::move(repeated);
  state_->listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // address starts zeroed, so bind asks for port 0; getsockname writes the chosen port back into
  // it in network order, which ntohs turns into a host value such as 54321.
  socklen_t size = sizeof address;
  if (state_->listener == NO_SOCKET ||
      ::bind(state_->listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::listen(state_->listener, 16) != 0 ||
      ::getsockname(state_->listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("the raw reply server cannot listen on 127.0.0.1");
  }
  state_->port = ntohs(address.sin_port);
  // The raw State pointer stays valid for the thread because the destructor joins it before state_
  // is freed.
  state_->thread = std::jthread([state = state_.get()] { state->serve(); });
}

RawReplyServer::~RawReplyServer() {
  state_->stopping = true;
  state_->thread.join();
  close_socket(state_->listener);
#ifdef _WIN32
  WSACleanup();
#endif
}

int RawReplyServer::port() const {
  return state_->port;
}

std::string RawReplyServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(state_->port) + std::string(path);
}

}  // namespace murv::test
