#include "tests/support/loopback_site.h"

#include <httplib.h>
#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#endif
#ifndef _WIN32
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

namespace murv::test {
namespace {

// Headers that cpp-httplib adds to a request by itself.
bool is_server_note(const std::string& name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

#ifdef CPPHTTPLIB_OPENSSL_SUPPORT
struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertDeleter {
  void operator()(X509* cert) const { X509_free(cert); }
};
struct BioDeleter {
  void operator()(BIO* bio) const { BIO_free(bio); }
};

// A self-signed certificate for 127.0.0.1 that is its own authority, so that a client which
// trusts it accepts the loopback server.
struct SelfSigned {
  std::unique_ptr<EVP_PKEY, KeyDeleter> key;
  std::unique_ptr<X509, CertDeleter> cert;
  std::string pem;
};

void add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr || X509_add_ext(cert, ext, -1) != 1) {
    throw std::runtime_error("cannot add a certificate extension");
  }
  X509_EXTENSION_free(ext);
}

SelfSigned make_self_signed() {
  SelfSigned out;
  out.key.reset(EVP_EC_gen("P-256"));
  out.cert.reset(X509_new());
  if (!out.key || !out.cert) {
    throw std::runtime_error("cannot create a key or certificate");
  }
  X509* cert = out.cert.get();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, out.key.get());
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  add_extension(cert, NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert, NID_key_usage, "critical,digitalSignature,keyCertSign");
  add_extension(cert, NID_subject_key_identifier, "hash");
  add_extension(cert, NID_subject_alt_name, "IP:127.0.0.1");
  if (X509_sign(cert, out.key.get(), EVP_sha256()) == 0) {
    throw std::runtime_error("cannot sign the certificate");
  }
  std::unique_ptr<BIO, BioDeleter> bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(bio.get(), cert);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio.get(), &data);
  out.pem.assign(data, static_cast<std::size_t>(length));
  return out;
}
#endif

RecordedRequest record_of(const httplib::Request& request) {
  RecordedRequest r;
  r.method = request.method;
  r.path = request.path;
  r.user_agent = request.get_header_value("User-Agent");
  r.content_type = request.get_header_value("Content-Type");
  r.body = request.body;
  for (const auto& [name, value] : request.headers) {
    if (!is_server_note(name)) {
      r.header_names.push_back(name);
    }
  }
  return r;
}

}  // namespace

struct LoopbackSite::State {
  std::unique_ptr<httplib::Server> server;
  std::jthread thread;
  std::atomic<bool> listen_returned = false;
  int port = 0;
  std::string scheme;
  std::string pem;

  mutable std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::map<std::string, ScriptedReply> scripts;
  std::set<std::string, std::less<>> held;
  std::vector<RecordedRequest> received;

  // Waits for `length`, or less when the site shuts down; false when it does.
  bool stall(std::chrono::milliseconds length) {
    std::unique_lock lock(mutex);
    return !wake.wait_for(lock, length, [this] { return stopping; });
  }

  // Waits while replies to `path` are held; false when the site shuts down meanwhile.
  bool wait_while_held(const std::string& path) {
    std::unique_lock lock(mutex);
    wake.wait(lock, [&] { return stopping || !held.contains(path); });
    return !stopping;
  }

  void answer(const httplib::Request& request, httplib::Response& response) {
    {
      std::lock_guard lock(mutex);
      received.push_back(record_of(request));
    }
    if (!wait_while_held(request.path)) {
      response.status = 503;
      return;
    }
    ScriptedReply reply;
    {
      std::lock_guard lock(mutex);
      auto found = scripts.find(request.path);
      if (found == scripts.end()) {
        response.status = 404;
        return;
      }
      reply = found->second;
    }
    if (reply.stall_before_head.count() > 0 && !stall(reply.stall_before_head)) {
      response.status = 503;
      return;
    }
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers) {
      response.set_header(name, value);
    }
    if (reply.endless) {
      stream_endless(response, std::move(reply));
      return;
    }
    if (reply.announced_length) {
      stream_repeated(response, std::move(reply));
      return;
    }
    if (!reply.cut_after && reply.stall_in_body.count() == 0) {
      response.set_content(reply.body, reply.content_type);
      return;
    }
    stream_body(response, std::move(reply));
  }

  bool stopping_now() const {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // The body again and again, chunked, for as long as the client reads it.
  void stream_endless(httplib::Response& response, ScriptedReply reply) {
    response.set_chunked_content_provider(
        reply.content_type,
        [this, body = std::move(reply.body)](std::size_t, httplib::DataSink& sink) {
          return !stopping_now() && sink.write(body.data(), body.size());
        });
  }

  // The body again and again up to the announced length, each piece after the first held back
  // by the stall.
  void stream_repeated(httplib::Response& response, ScriptedReply reply) {
    const std::uint64_t length = *reply.announced_length;
    response.set_content_provider(
        static_cast<std::size_t>(length), reply.content_type,
        [this, reply = std::move(reply), length](std::size_t offset, std::size_t,
                                                 httplib::DataSink& sink) {
          if (offset > 0 && reply.stall_in_body.count() > 0 && !stall(reply.stall_in_body)) {
            return false;
          }
          const std::size_t piece =
              static_cast<std::size_t>(std::min<std::uint64_t>(reply.body.size(), length - offset));
          return !stopping_now() && sink.write(reply.body.data(), piece);
        });
  }

  // Sends the body in two parts with an optional pause between them, and optionally stops after
  // the first part with the connection closed, so that the announced length is never reached.
  void stream_body(httplib::Response& response, ScriptedReply reply) {
    const std::size_t first =
        std::min(reply.cut_after.value_or(reply.body.size() / 2), reply.body.size());
    const std::size_t length = reply.body.size();
    response.set_content_provider(
        length, reply.content_type,
        [this, reply = std::move(reply), first](std::size_t offset, std::size_t,
                                                httplib::DataSink& sink) {
          if (offset == 0 && first > 0) {
            sink.write(reply.body.data(), first);
            return true;
          }
          if (reply.stall_in_body.count() > 0 && !stall(reply.stall_in_body)) {
            return false;
          }
          if (reply.cut_after) {
            return false;  // the connection closes short of the announced length
          }
          sink.write(reply.body.data() + offset, reply.body.size() - offset);
          return true;
        });
  }
};

ScriptedReply json_reply(std::string body, int status) {
  ScriptedReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

ScriptedReply redirect_reply(std::string location, int status) {
  ScriptedReply reply;
  reply.status = status;
  reply.content_type = "text/plain";
  reply.headers.emplace_back("Location", std::move(location));
  return reply;
}

LoopbackSite::LoopbackSite(Transport transport) : state_(std::make_unique<State>()) {
  if (transport == Transport::Https) {
#ifndef CPPHTTPLIB_OPENSSL_SUPPORT
    // The Windows build of the tests has no OpenSSL for cpp-httplib to serve TLS with.
    throw std::runtime_error("the loopback site serves no TLS in this build");
#else
    SelfSigned identity = make_self_signed();
    state_->server = std::make_unique<httplib::SSLServer>(identity.cert.get(), identity.key.get());
    state_->pem = std::move(identity.pem);
    state_->scheme = "https";
#endif
  } else {
    state_->server = std::make_unique<httplib::Server>();
    state_->scheme = "http";
  }
  httplib::Server& server = *state_->server;
  server.set_keep_alive_timeout(1);
  // A body of the download's size limit (40 MiB) can take a loaded machine, Wine's sockets above
  // all, longer than cpp-httplib's default of five seconds to hand over, which would cut it off.
  // The bound only keeps a client that stopped reading from holding the site.
  server.set_write_timeout(120, 0);
  const auto handler = [state = state_.get()](const httplib::Request& request,
                                              httplib::Response& response) {
    state->answer(request, response);
  };
  server.Get(".*", handler);
  server.Post(".*", handler);
  state_->port = server.bind_to_any_port("127.0.0.1");
  if (state_->port <= 0) {
    throw std::runtime_error("the loopback site cannot bind a port");
  }
  state_->thread = std::jthread([state = state_.get()] {
    state->server->listen_after_bind();
    state->listen_returned = true;
  });
  // stop() only reaches a server that runs: wait for it, so that a site destroyed at once still
  // shuts down.
  while (!server.is_running() && !state_->listen_returned) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

LoopbackSite::~LoopbackSite() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopping = true;
  }
  state_->wake.notify_all();
  state_->server->stop();
  state_->thread.join();
}

int LoopbackSite::port() const {
  return state_->port;
}

std::string LoopbackSite::base() const {
  return state_->scheme + "://127.0.0.1:" + std::to_string(state_->port);
}

std::string LoopbackSite::url(std::string_view path) const {
  return base() + std::string(path);
}

const std::string& LoopbackSite::certificate_pem() const {
  return state_->pem;
}

void LoopbackSite::on(std::string_view path, ScriptedReply reply) {
  std::lock_guard lock(state_->mutex);
  state_->scripts[std::string(path)] = std::move(reply);
}

void LoopbackSite::hold(std::string_view path) {
  std::lock_guard lock(state_->mutex);
  state_->held.emplace(path);
}

void LoopbackSite::release(std::string_view path) {
  {
    std::lock_guard lock(state_->mutex);
    const auto found = state_->held.find(path);
    if (found != state_->held.end()) {
      state_->held.erase(found);
    }
  }
  state_->wake.notify_all();
}

std::vector<RecordedRequest> LoopbackSite::requests() const {
  std::lock_guard lock(state_->mutex);
  return state_->received;
}

int unused_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot find a free loopback port");
  }
#ifdef _WIN32
  ::closesocket(fd);
#else
  ::close(fd);
#endif
  return ntohs(address.sin_port);
}

}  // namespace murv::test
