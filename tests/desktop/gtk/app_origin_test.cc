// The app origin as the page meets it: the files by exact path with their content types, the
// content security policy with the page script's hash, what the policy refuses, navigation that
// stays home, and sound that plays.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "desktop/application.h"
#include "desktop/gtk/gtk_access.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"

namespace murv::desktop {
namespace {

using nlohmann::json;
using test::AppDriver;

// A TCP listener on 127.0.0.1 that never accepts by itself: after the page has tried to reach it,
// has_connection() tells whether anything got through.
class Listener {
 public:
  // Binds port 0 on loopback so that the kernel picks a free port, which getsockname then reads
  // back into address. The socket is non-blocking so that has_connection never waits.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // A failure of any step is reported as a test failure rather than thrown; the steps after it
    // are skipped by the short-circuit.
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on 127.0.0.1";
    }
    port_ = ntohs(address.sin_port);
  }
  ~Listener() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }
  [[nodiscard]] int port() const { return port_; }
  // accept on the non-blocking socket returns at once: a pending connection counts as one got
  // through, and EAGAIN or EWOULDBLOCK means none arrived.
  [[nodiscard]] bool has_connection() const {
    const int client = ::accept(fd_, nullptr, nullptr);
    if (client >= 0) {
      ::close(client);
      return true;
    }
    // Any other error is also given as true, so an EXPECT_FALSE on it fails rather than passes.
    return errno != EAGAIN && errno != EWOULDBLOCK;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

// One raw HTTP/1.1 request to the app origin; the status line of the answer.
std::string status_line(int port, const std::string& request) {
  // Sends the whole request in one send and reads at most 512 bytes in one recv, which is enough
  // for a status line.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  std::string answer;
  // SO_RCVTIMEO bounds the recv by WAIT_BOUND, so a server that never answers cannot hang the
  // test.
  timeval bound{static_cast<time_t>(test::WAIT_BOUND.count()), 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
    char buffer[512];
    const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      answer.assign(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  // With no answer, find on the empty string gives npos and the result is empty; otherwise it is
  // the text before the first CRLF, such as "HTTP/1.1 200 OK".
  return answer.substr(0, answer.find("\r\n"));
}

int port_of(const std::string& origin) {
  return std::stoi(origin.substr(origin.rfind(':') + 1));
}

// Paths are fetched relative to the page and matched exactly, so a change of case, a trailing
// slash, a bare folder and the root all give 404.
TEST(AppOrigin, ServesEveryFileByExactPathWithItsContentType) {
  test::TestApp app;
  app.run_on_page([&app](AppDriver& driver) {
    struct Case {
      const char* path;
      int status;
      const char* content_type;
    };
    const Case cases[] = {
        {"./index.html", 200, "text/html; charset=utf-8"},
        {"./main.js", 200, "text/javascript; charset=utf-8"},
        {"./styles.css", 200, "text/css; charset=utf-8"},
        {"./favicon.svg", 200, "image/svg+xml"},
        {"./sounds/tone.wav", 200, "audio/wav"},
        {"./missing.js", 404, nullptr},
        {"./INDEX.HTML", 404, nullptr},
        {"./index.html/", 404, nullptr},
        {"./sounds/", 404, nullptr},
        {"/", 404, nullptr},
    };
    for (const Case& c : cases) {
      Result<json> answer = driver.js(std::string("const r = await fetch('") + c.path +
                                      "'); return [r.status, r.headers.get('content-type')];");
      ASSERT_TRUE(answer) << c.path << ": " << answer.error();
      EXPECT_EQ((*answer)[0], c.status) << c.path;
      // Only found files are checked for their type; a 404's content-type is left unchecked.
      if (c.content_type != nullptr) {
        EXPECT_EQ((*answer)[1], c.content_type) << c.path;
      }
    }
    // The bytes are the page's own.
    const std::span<const unsigned char> bytes = *app.assets().get("/main.js");
    Result<json> script = driver.js("return await (await fetch('./main.js')).text();");
    ASSERT_TRUE(script);
    EXPECT_EQ(*script, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  });
}

TEST(AppOrigin, PageCarriesTheConfiguredPolicyWithThePageScriptHash) {
  test::TestApp app;
  // The expected policy ends with the hash that hash_source gives for main.js, after the
  // script-src sources.
  const std::span<const unsigned char> script = *app.assets().get("/main.js");
  const std::string hash = test::TestPage::hash_source(
      std::string(reinterpret_cast<const char*>(script.data()), script.size()));
  const std::string expected =
      "default-src 'self'; style-src 'self' 'unsafe-inline'; font-src 'self'; img-src 'self' "
      "data:; media-src 'self'; script-src 'self' " +
      hash;
  app.run_on_page([&](AppDriver& driver) {
    Result<json> policy =
        driver.js("return (await fetch('./index.html')).headers.get('content-security-policy');");
    ASSERT_TRUE(policy) << policy.error();
    EXPECT_EQ(*policy, expected);
    // Files other than HTML carry no policy of their own.
    Result<json> none =
        driver.js("return (await fetch('./main.js')).headers.get('content-security-policy');");
    ASSERT_TRUE(none);
    // headers.get gives null for an absent header, which arrives here as JSON null.
    EXPECT_TRUE(none->is_null());
  });
}

TEST(AppOrigin, PolicyBlocksInlineScriptsAndOtherOriginsButShowsDataImages) {
  Listener elsewhere;
  test::TestApp().run_on_page([&](AppDriver& driver) {
    // The page's own script ran; its inline script did not.
    Result<json> inline_ran = driver.js("return window.inlineRan === true;");
    ASSERT_TRUE(inline_ran);
    EXPECT_EQ(*inline_ran, false);

    // The Listener stands in as another origin: same address, a different port.
    const std::string other = "http://127.0.0.1:" + std::to_string(elsewhere.port());
    Result<json> fetched =
        driver.js("try { await fetch('" + other +
                  "/data'); return 'fetched'; } catch (e) { return 'refused'; }");
    ASSERT_TRUE(fetched) << fetched.error();
    EXPECT_EQ(*fetched, "refused");
    Result<json> image = driver.js(
        "return await new Promise((resolve) => { const img = new Image();"
        " img.onload = () => resolve('loaded'); img.onerror = () => resolve('refused');"
        " img.src = '" +
        other + "/picture.png'; });");
    ASSERT_TRUE(image) << image.error();
    EXPECT_EQ(*image, "refused");
    Result<json> data_image = driver.js(
        "const img = document.getElementById('data-image');"
        " if (!img.complete) { await new Promise((r) => { img.onload = r; img.onerror = r; }); }"
        " return img.naturalWidth;");
    ASSERT_TRUE(data_image);
    // The data: image loads under img-src data:, and its natural width must be 1.
    EXPECT_EQ(*data_image, 1);

    // Violation reports can arrive after the refusals themselves, so the test waits for at least
    // three before reading them, then searches their dump as text for each of the three.
    ASSERT_TRUE(driver.wait_until("return window.violations.length >= 3;"));
    Result<json> violations = driver.js("return window.violations;");
    ASSERT_TRUE(violations);
    const std::string seen = violations->dump();
    EXPECT_NE(seen.find("script-src-elem inline"), std::string::npos) << seen;
    EXPECT_NE(seen.find("connect-src " + other), std::string::npos) << seen;
    EXPECT_NE(seen.find("img-src " + other), std::string::npos) << seen;
  });
  // The refused requests never reached the other server.
  EXPECT_FALSE(elsewhere.has_connection());
}

TEST(AppOrigin, RefusesRequestsThatDoNotNameTheOrigin) {
  // run rather than run_on_page: only the origin is needed, read on the main thread through
  // app_origin_of, and empty when that call fails.
  test::TestApp().run([](AppDriver& driver) {
    const std::string origin =
        driver.app()
            .run_on_main([&driver] { return gtk::app_origin_of(driver.app()); })
            .value_or("");
    ASSERT_TRUE(origin.starts_with("http://127.0.0.1:")) << origin;
    const int port = port_of(origin);
    const std::string host = "127.0.0.1:" + std::to_string(port);
    // A Host header that names the origin's own address and port gets 200.
    EXPECT_EQ(status_line(port, "GET /index.html HTTP/1.1\r\nHost: " + host +
                                    "\r\nConnection: close\r\n\r\n"),
              "HTTP/1.1 200 OK");
    // A host name that was made to point here (DNS rebinding) is not this origin.
    EXPECT_EQ(status_line(port, "GET /index.html HTTP/1.1\r\nHost: murv.example:" +
                                    std::to_string(port) + "\r\nConnection: close\r\n\r\n"),
              "HTTP/1.1 421 Misdirected Request");
    // Only reads are served: a POST, even with an empty body, gets 405.
    EXPECT_EQ(status_line(port, "POST /index.html HTTP/1.1\r\nHost: " + host +
                                    "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"),
              "HTTP/1.1 405 Method Not Allowed");
  });
}

TEST(AppOrigin, NavigationStaysOnTheAppOriginAndOpensNoWindows) {
  Listener elsewhere;
  test::TestApp().run_on_page([&](AppDriver& driver) {
    const std::string other = "http://127.0.0.1:" + std::to_string(elsewhere.port()) + "/";
    // The script returns nothing, so its result is JSON null; ASSERT_TRUE checks only that the
    // call itself succeeded.
    ASSERT_TRUE(
        driver.js("window.stayed = true; document.getElementById('away').click();"
                  " document.getElementById('new-window').click();"
                  " window.open('./index.html'); location.href = '" +
                  other + "';"));
    // Still the same document: a navigation away would have dropped the mark.
    ASSERT_TRUE(driver.wait_until("return true;"));
    // The expression is false when the mark is gone and location.href when it stayed, so the check
    // below covers both a navigation and a wrong address.
    Result<json> stayed = driver.js("return window.stayed === true && location.href;");
    ASSERT_TRUE(stayed) << stayed.error();
    EXPECT_TRUE(stayed->is_string() && stayed->get<std::string>().ends_with("/index.html"))
        << stayed->dump();
    // The window main is still open.
    EXPECT_TRUE(driver.app().window("main"));
  });
  // Neither the link nor the location change reached the other server.
  EXPECT_FALSE(elsewhere.has_connection());
}

TEST(AppOrigin, SoundPlaysToItsEndWithoutAUserGesture) {
  test::TestApp().run_on_page([](AppDriver& driver) {
    // Scripts that the application runs in the page count as a user's gesture; the page plays
    // its sound from a later turn of its own, the way a page plays on an event.
    Result<json> played = driver.js(
        "return await new Promise((resolve) => setTimeout(() => {"
        "  const audio = new Audio('./sounds/tone.wav');"
        "  audio.volume = 0.35;"
        "  audio.addEventListener('ended', () => resolve('ended'));"
        "  audio.addEventListener('error', () => resolve('error ' + (audio.error && "
        "audio.error.code)));"
        "  audio.play().catch((e) => resolve('refused ' + e.name));"
        "}, 2000));");
    // Anything but "ended" carries its cause: an error code, or the name of the exception that
    // play raised.
    ASSERT_TRUE(played) << played.error();
    EXPECT_EQ(*played, "ended");
  });
}

}  // namespace
}  // namespace murv::desktop
