// The page bridge end to end: commands resolved, rejected and unknown, the invalid-argument
// texts, replies that are dropped, events from worker threads, and the window's permission set
// over the framework's own operations.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "desktop/application.h"
#include "murv/build_config.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"

namespace murv::desktop {
namespace {

using nlohmann::json;
using test::AppDriver;

// The outcome of one call from the page: ["resolved", value] or ["rejected", value].
Result<json> call(const AppDriver& driver, const std::string& name, const std::string& payload) {
  // The name is pasted unescaped inside single quotes, so no case's name may contain a quote or a
  // backslash. The payload is raw JavaScript added as a second argument, or left out when it is
  // empty. A thrown value becomes the second element, so rejections compare the same way as
  // results.
  return driver.js("try { return ['resolved', await nativeBridge.core.invoke('" + name + "'" +
                   (payload.empty() ? "" : ", " + payload) +
                   ")]; } catch (e) { return ['rejected', e]; }");
}

// resolved and rejected build the same two-element arrays that call returns, so each expectation
// compares the whole outcome.
json resolved(json value) {
  return json{"resolved", std::move(value)};
}
json rejected(json value) {
  return json{"rejected", std::move(value)};
}

// One call from the page and the outcome it must have.
struct CallCase {
  const char* name;
  const char* payload;  // JavaScript; "" for none
  json expected;
};

// An ASSERT in this helper returns only from the helper. A call that fails to run skips its own
// comparison, but the cases after it still run.
void expect_outcome(const AppDriver& driver, const CallCase& c) {
  Result<json> outcome = call(driver, c.name, c.payload);
  ASSERT_TRUE(outcome) << c.name << ": " << outcome.error();
  EXPECT_EQ(*outcome, c.expected) << "command `" << c.name << "` payload " << c.payload;
}

void expect_outcomes(const AppDriver& driver, std::span<const CallCase> cases) {
  for (const CallCase& c : cases) {
    expect_outcome(driver, c);
  }
}

// The test application's commands, the way the shell's dispatcher works: the name is matched on
// the main thread, the body runs on the runtime.
class TestCommands {
 public:
  // Returning false says the name is not one of these commands, and the page then sees "Command
  // <name> not found". Both counters are checked afterwards. They show that dispatch ran on the
  // main thread and that no dotted name reached the application's commands.
  bool dispatch(CommandRequest& request) {
    if (!request.app().is_main_thread()) {
      off_main_dispatches_++;
    }
    const std::string& name = request.name;
    if (name.find('.') != std::string::npos) {
      dotted_dispatches_++;
    }
    // The match is exact and case-sensitive, so "Echo", "echo " and "ech" all count as unknown.
    if (name != "echo" && name != "fail" && name != "set_flag" && name != "drop" &&
        name != "twice" && name != "raw" && name != "emit_ticks" && name != "hold") {
      return false;
    }
    // A held reply is stored on the dispatching thread but answered from the test thread, so both
    // sides lock held_mutex_.
    if (name == "hold") {
      std::lock_guard lock(held_mutex_);
      held_.push_back(std::move(request.reply));
      return true;
    }
    // The handle is taken before request is moved into the task, because request.app() cannot be
    // used once request has been moved.
    AppHandle app = request.app();
    // The task owns the moved request and passes it to run by reference. Dispatch succeeds only if
    // spawn does.
    return app
        .spawn([this, request = std::move(request)](std::stop_token) mutable { run(request); })
        .has_value();
  }

  [[nodiscard]] int off_main_dispatches() const { return off_main_dispatches_; }
  [[nodiscard]] int dotted_dispatches() const { return dotted_dispatches_; }

  // The calls of "hold" wait until the test answers them, in the order they came.
  [[nodiscard]] std::size_t held() {
    std::lock_guard lock(held_mutex_);
    return held_.size();
  }
  // The index is the order in which the calls arrived. at throws when no call has arrived at that
  // index.
  void answer_held(std::size_t index, const json& value) {
    std::lock_guard lock(held_mutex_);
    held_.at(index).resolve(value);
  }

 private:
  void run(CommandRequest& request) {
    const std::string& name = request.name;
    if (name == "echo") {
      request.reply.resolve(request.payload);
    } else if (name == "fail") {
      request.reply.reject("Немає звʼязку з " + std::string(SITE_HOST) + ": error sending request");
    } else if (name == "set_flag") {
      // flag_argument gives the invalid-argument texts that
      // FlagArgumentIsCheckedWithTheInvalidArgumentTexts expects, or the boolean it read.
      Result<bool> flag = flag_argument(request, "enabled");
      if (!flag) {
        request.reply.reject(flag.error());
      } else {
        request.reply.resolve(*flag);
      }
    } else if (name == "drop") {
      // The reply moves into a local that is destroyed unanswered at the end of this branch. The
      // page then gets Reply::DROPPED as a rejection.
      Reply taken = std::move(request.reply);  // goes unanswered
    } else if (name == "twice") {
      // Only the first answer reaches the page: the case expects resolved 1, and the later reject
      // and resolve change nothing.
      request.reply.resolve(1);
      request.reply.reject("second answer");
      request.reply.resolve(2);
    } else if (name == "raw") {
      // resolve_json passes JSON that is already written out. The "</script>" and U+2028 in its
      // text must reach the page unchanged.
      request.reply.resolve_json(R"({"state":"ok","gamePath":null,"text":"</script>\u2028"})");
    } else if (name == "emit_ticks") {
      // All 50 events are emitted from the runtime task before the reply.
      // EventsFromWorkerThreadsReachThePageInOrder expects every one of them, in order, before
      // invoke resolves.
      for (int i = 0; i < 50; ++i) {
        EXPECT_TRUE(request.app().emit("tick", i));
      }
      request.reply.resolve(nullptr);
    }
  }

  // These counters are atomic because dispatch writes them on the thread it runs on, while the
  // test reads them from its own thread.
  std::atomic<int> off_main_dispatches_ = 0;
  std::atomic<int> dotted_dispatches_ = 0;
  std::mutex held_mutex_;
  std::vector<Reply> held_;
};

// Records what the URL opener was asked to open, and fails for addresses that say so.
class FakeOpener {
 public:
  // The lambda captures this, so the opener must outlive the application that holds it. The
  // fixture makes sure of that through the order of its members.
  UrlOpener opener() {
    return [this](const std::string& url) -> Result<void> {
      std::lock_guard lock(mutex_);
      // The URL is recorded before the failure check, so URLs that fail to open also appear in
      // opened().
      opened_.push_back(url);
      if (url.find("fail-to-open") != std::string::npos) {
        return fail("Failed to launch the browser");
      }
      return {};
    };
  }
  std::vector<std::string> opened() {
    std::lock_guard lock(mutex_);
    return opened_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> opened_;
};

// The tests' application with the test commands and the fake URL opener.
class PageCalls : public ::testing::Test {
 protected:
  // Both hooks are set on the builder in the constructor, before any test calls run or
  // run_on_page.
  PageCalls() {
    app.builder.invoke_handler(
        [this](CommandRequest& request) { return commands.dispatch(request); });
    app.builder.url_opener(opener.opener());
  }

  // Members are destroyed in reverse order, so app goes first and commands and opener outlive the
  // handlers that point to them.
  TestCommands commands;
  FakeOpener opener;
  test::TestApp app;
};

TEST_F(PageCalls, CommandsResolveRejectAndUnknownNamesAreRefused) {
  app.run_on_page([](AppDriver& driver) {
    const std::string site(SITE_HOST);
    // Names that differ from a command only by case, a trailing space, a missing letter or a
    // prefix must all be unknown.
    const CallCase cases[] = {
        {"echo", "{ a: [1, 'х', null], b: { c: true } }",
         resolved({{"a", {1, "х", nullptr}}, {"b", {{"c", true}}}})},
        {"echo", "", resolved(json::object())},
        {"fail", "", rejected("Немає звʼязку з " + site + ": error sending request")},
        {"raw", "",
         resolved({{"state", "ok"}, {"gamePath", nullptr}, {"text", "</script>\u2028"}})},
        {"twice", "", resolved(1)},
        {"drop", "", rejected(std::string(Reply::DROPPED))},
        {"nope", "", rejected("Command nope not found")},
        {"Echo", "", rejected("Command Echo not found")},
        {"echo ", "", rejected("Command echo  not found")},
        {"ech", "", rejected("Command ech not found")},
        {"plugin:", "", rejected("Command plugin: not found")},
        // A name with a dot is a framework operation; one that does not split into a facility
        // and an operation is unknown, and never reaches the application's commands.
        {"echo.", "", rejected("Command echo. not found")},
        {".echo", "", rejected("Command .echo not found")},
        {".", "", rejected("Command . not found")},
        {"app.name.x", "", rejected("Command app.name.x not found")},
        {"app..name", "", rejected("Command app..name not found")},
        // The old prefixed form names nothing.
        {"plugin:app|name", "", rejected("Command plugin:app|name not found")},
    };
    expect_outcomes(driver, cases);
  });
  // These are checked after run_on_page returns, once every dispatch for this test has happened.
  EXPECT_EQ(commands.off_main_dispatches(), 0);
  EXPECT_EQ(commands.dotted_dispatches(), 0);
}

TEST_F(PageCalls, CallsThatTheReaderRefusesAreRejectedAndThePageGoesOn) {
  app.run_on_page([](AppDriver& driver) {
    // Every malformed call must settle with this same rejection.
    const json unreadable = rejected("the call cannot be read as JSON");
    const struct {
      const char* what;
      const char* call;  // JavaScript: the invoke whose promise must settle
    } cases[] = {
        {"payload key with a lone surrogate", "nativeBridge.core.invoke('echo', { '\\ud800': 1 })"},
        {"payload value with a lone surrogate",
         "nativeBridge.core.invoke('echo', { a: 'x\\udfffy' })"},
        {"payload nested deeper than the reader's limit",
         "nativeBridge.core.invoke('echo', { deep: Array(200).fill(0).reduce((a) => [a], []) })"},
        {"command name with a lone surrogate", "nativeBridge.core.invoke('echo\\ud800')"},
        {"framework operation with a lone surrogate",
         "nativeBridge.core.invoke('app.name', { '\\udbff': true })"},
    };
    for (const auto& c : cases) {
      // The race against a one-second timer turns a call that never settles into a string, so the
      // test fails instead of hanging.
      Result<json> outcome = driver.js(
          "const answer = " + std::string(c.call) +
          ".then((v) => ['resolved', v], (e) => ['rejected', e]);"
          " const late = new Promise((r) => setTimeout(() => r('no answer within a second'),"
          " 1000));"
          " return await Promise.race([answer, late]);");
      ASSERT_TRUE(outcome) << c.what << ": " << outcome.error();
      EXPECT_EQ(*outcome, unreadable) << c.what;
    }
    // Messages that name no call in the bridge's form are dropped, and nothing else happens.
    ASSERT_TRUE(driver.js(R"(
      const post = (m) => window.webkit.messageHandlers.murv.postMessage(m);
      for (const m of ['{"id":', '{"id":1,"doc":"', '{"id":1,"doc":"ab', '{"id":-1,"doc":"ab","cmd":"\\ud800"}',
                       '{"id":01,"doc":"ab","cmd":"\\ud800"}', '{"id":1,"doc":"","cmd":"\\ud800"}',
                       '{"id":1,"doc":"AB","cmd":"\\ud800"}', '{"id":1,"doc":"a\\u0062","cmd":"\\ud800"}',
                       '{"id":99999999999999999999999,"doc":"ab","cmd":"\\ud800"}',
                       ' {"id":1,"doc":"ab","cmd":"\\ud800"}', '{"cmd":"\\ud800","id":1,"doc":"ab"}']) {
        post(m);
      })"));
    // The page's calls go on as before.
    expect_outcomes(driver,
                    std::array<CallCase, 2>{{{"echo", "{ a: 1 }", resolved({{"a", 1}})},
                                             {"nope", "", rejected("Command nope not found")}}});
  });
}

// The hold from the first document and the hold from the reloaded one are both the first call of
// their document, so a reply keyed only by that number would settle the wrong promise.
TEST_F(PageCalls, AnAnswerForAnEarlierDocumentNeverSettlesACallOfTheReloadedPage) {
  app.run_on_page([this](AppDriver& driver) {
    // The first call of each document: both pages number it alike.
    ASSERT_TRUE(driver.js("nativeBridge.core.invoke('hold'); window.earlierDocument = true;"));
    // This waits until the first hold has been dispatched, so it is stored before the page
    // reloads.
    ASSERT_TRUE(test::wait_for([&] { return commands.held() == 1; }));
    ASSERT_TRUE(driver.js("location.reload();"));
    // earlierDocument being undefined shows the page is a new document, and the other two checks
    // show it is fully loaded and ready.
    ASSERT_TRUE(driver.wait_until(
        "return window.earlierDocument === undefined && document.readyState === 'complete' &&"
        " window.testReady === true;"));
    ASSERT_TRUE(
        driver.js("window.outcome = null; nativeBridge.core.invoke('hold').then("
                  "(v) => { window.outcome = ['resolved', v]; }, (e) => { window.outcome = "
                  "['rejected', e]; });"));
    ASSERT_TRUE(test::wait_for([&] { return commands.held() == 2; }));

    // This answers the earlier document's hold, which is index 0 because it arrived first.
    commands.answer_held(0, "for the earlier document");
    // Answers reach the page in the order they are given: once this call is back, the earlier
    // answer has been delivered too.
    ASSERT_TRUE(call(driver, "echo", ""));
    Result<json> pending = driver.js("return window.outcome;");
    ASSERT_TRUE(pending) << pending.error();
    // Still null: the answer meant for the earlier document did not settle this page's call.
    EXPECT_EQ(*pending, nullptr);

    commands.answer_held(1, "for this document");
    ASSERT_TRUE(driver.wait_until("return window.outcome !== null;"));
    Result<json> outcome = driver.js("return window.outcome;");
    ASSERT_TRUE(outcome) << outcome.error();
    EXPECT_EQ(*outcome, resolved("for this document"));
  });
}

TEST_F(PageCalls, FlagArgumentIsCheckedWithTheInvalidArgumentTexts) {
  app.run_on_page([](AppDriver& driver) {
    const std::string prefix = "invalid args `enabled` for command `set_flag`: ";
    struct Case {
      const char* payload;
      json expected;
    };
    // A payload that is not an object is reported as a missing key, not as a wrong type.
    const Case cases[] = {
        {"", rejected(prefix + "command set_flag missing required key enabled")},
        {"{}", rejected(prefix + "command set_flag missing required key enabled")},
        {"{ enable: true }", rejected(prefix + "command set_flag missing required key enabled")},
        {"'yes'", rejected(prefix + "command set_flag missing required key enabled")},
        {"{ enabled: 'yes' }",
         rejected(prefix + "invalid type: string \"yes\", expected a boolean")},
        {"{ enabled: 1 }", rejected(prefix + "invalid type: integer `1`, expected a boolean")},
        {"{ enabled: null }", rejected(prefix + "invalid type: null, expected a boolean")},
        {"{ enabled: [true] }", rejected(prefix + "invalid type: sequence, expected a boolean")},
        {"{ enabled: true }", resolved(true)},
        {"{ enabled: false, extra: 'ignored' }", resolved(false)},
    };
    // Each case builds a CallCase from set_flag, its payload and its expected outcome.
    for (const Case& c : cases) {
      expect_outcome(driver, {"set_flag", c.payload, c.expected});
    }
  });
}

TEST_F(PageCalls, EventsFromWorkerThreadsReachThePageInOrder) {
  app.run_on_page([](AppDriver& driver) {
    // listen resolves to the function that stops listening, which is kept in stopTicks and used
    // later.
    ASSERT_TRUE(driver.js(
        "window.ticks = []; window.statuses = [];"
        " window.stopTicks = await nativeBridge.event.listen('tick', (e) => ticks.push(e.payload));"
        " await nativeBridge.event.listen('status', (e) => statuses.push(e));"));
    // Emitted from a command's task: all of them arrive before the command's own reply.
    Result<json> ticks = driver.js("await nativeBridge.core.invoke('emit_ticks'); return ticks;");
    ASSERT_TRUE(ticks) << ticks.error();
    json expected = json::array();
    for (int i = 0; i < 50; ++i) {
      expected.push_back(i);
    }
    EXPECT_EQ(*ticks, expected);

    // Emitted from this test's own thread.
    ASSERT_TRUE(driver.app().emit("status", {{"state", "ok"}}));
    ASSERT_TRUE(driver.app().emit("play-bell", nullptr));
    ASSERT_TRUE(driver.wait_until("return statuses.length === 1;"));
    Result<json> status = driver.js("return statuses[0];");
    ASSERT_TRUE(status);
    // A listener gets an object that holds both the event's name and its payload.
    EXPECT_EQ(*status, json({{"event", "status"}, {"payload", {{"state", "ok"}}}}));

    // After unlisten the handler hears nothing more.
    ASSERT_TRUE(driver.js("stopTicks();"));
    // emit_ticks replies only after it has emitted, so once this returns, any tick a listener
    // could still hear has already arrived.
    ASSERT_TRUE(driver.js("await nativeBridge.core.invoke('emit_ticks');"));
    Result<json> count = driver.js("return ticks.length;");
    ASSERT_TRUE(count);
    EXPECT_EQ(*count, 50);

    // A name with a space is refused both when emitting from native code and when listening from
    // the page, and the page gets the text "invalid event name".
    EXPECT_FALSE(driver.app().emit("bad name", nullptr));
    Result<json> bad_listen = driver.js(
        "try { await nativeBridge.event.listen('a b', () => {}); return 'listening'; }"
        " catch (e) { return e; }");
    ASSERT_TRUE(bad_listen);
    EXPECT_EQ(*bad_listen, "invalid event name");
  });
}

TEST_F(PageCalls, BridgeIsFixedBeforeThePageScriptAndCannotBeReplaced) {
  app.run_on_page([](AppDriver& driver) {
    // bridgeAtStart is read from the page. Assigning to window.nativeBridge must leave the same
    // object there, with its core frozen.
    Result<json> fixed = driver.js(
        "const before = window.nativeBridge; window.nativeBridge = {}; "
        "return [window.bridgeAtStart, window.nativeBridge === before, "
        "Object.isFrozen(before.core),"
        " typeof before.core.invoke, typeof before.event.listen];");
    ASSERT_TRUE(fixed) << fixed.error();
    EXPECT_EQ(*fixed, json({"object", true, true, "function", "function"}));
  });
}

TEST_F(PageCalls, OpenerIsGrantedOnlyForTheSitesOwnAddresses) {
  const std::string site = "https://" + std::string(SITE_HOST);
  app.run_on_page([&](AppDriver& driver) {
    struct Case {
      std::string url;
      bool allowed;
    };
    // Only https on the site's own host, with no port or port 443 and no user part, is granted.
    // Other hosts, other schemes, port 8443, a longer host name and tricks with a backslash are
    // refused.
    const Case cases[] = {
        {site, true},
        {site + "/", true},
        {site + "/mod.html?k=abc-_", true},
        {site + "/admin.html#client-mod", true},
        {"https://" + std::string(SITE_HOST) + ":443/x", true},
        {"http://" + std::string(SITE_HOST) + "/", false},
        {"https://example.com/", false},
        {site + ".example.com/", false},
        {"https://user@" + std::string(SITE_HOST) + "/", false},
        {"https://example.com/?" + site, false},
        {site + ":8443/", false},
        {site + "\\@example.com/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
    };
    for (const Case& c : cases) {
      // dump writes the URL as a JSON string, which is also a valid JavaScript string literal.
      Result<json> outcome = call(driver, "opener.open_url", "{ url: " + json(c.url).dump() + " }");
      ASSERT_TRUE(outcome) << c.url << ": " << outcome.error();
      EXPECT_EQ(*outcome,
                c.allowed ? resolved(nullptr) : rejected("Not allowed to open url " + c.url))
          << c.url;
    }
    // The opener's own failure reaches the page as it stands.
    Result<json> failed = call(driver, "opener.open_url", "{ url: '" + site + "/fail-to-open' }");
    ASSERT_TRUE(failed);
    EXPECT_EQ(*failed, rejected("Failed to launch the browser"));
  });
  // The opener sees only the granted URLs, in the order they were asked for, including the one
  // that failed. Refused URLs never reach it.
  std::vector<std::string> expected;
  for (const std::string& url :
       {site, site + "/", site + "/mod.html?k=abc-_", site + "/admin.html#client-mod",
        "https://" + std::string(SITE_HOST) + ":443/x", site + "/fail-to-open"}) {
    expected.push_back(url);
  }
  EXPECT_EQ(opener.opened(), expected);
}

// The application's own open_url is not limited by the page's grant, and the opener's failure text
// comes back unchanged.
TEST_F(PageCalls, ApplicationCodeOpensAddressesOutsideThePagesGrant) {
  app.run([](AppDriver& driver) {
    EXPECT_TRUE(driver.app().open_url("https://elsewhere.example/page"));
    Result<void> failed = driver.app().open_url("https://elsewhere.example/fail-to-open");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Failed to launch the browser");
  });
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://elsewhere.example/page",
                                                       "https://elsewhere.example/fail-to-open"}));
}

TEST_F(PageCalls, FrameworkOperationsOutsideThePermissionSetAreRefused) {
  app.run_on_page([](AppDriver& driver) {
    const CallCase cases[] = {
        {"opener.reveal_item_in_dir", "{ path: '/etc' }",
         rejected("opener.reveal_item_in_dir not allowed")},
        {"opener.open_path", "{ path: '/etc' }", rejected("opener.open_path not allowed")},
        {"window.set_title", "{ value: 'x' }", rejected("window.set_title not allowed")},
        {"window.close", "", rejected("window.close not allowed")},
        {"shell.execute", "", rejected("shell.execute not allowed")},
        // Granted, but not an operation of this framework.
        {"menu.new", "", rejected("Command menu.new not found")},
        {"app.name", "", resolved("Murv Updater")},
        {"app.version", "", resolved("0.3.0")},
        {"app.identifier", "", resolved("app.murv.updater")},
        {"window.title", "", resolved("Murv")},
        {"window.is_resizable", "", resolved(false)},
        {"window.is_maximizable", "", resolved(false)},
        {"window.is_minimizable", "", resolved(true)},
        {"window.is_closable", "", resolved(true)},
        {"window.is_visible", "", resolved(true)},
        {"window.inner_size", "", resolved({{"width", 480}, {"height", 400}})},
        {"opener.open_url", "",
         rejected("invalid args `url` for command `open_url`: "
                  "command open_url missing required key url")},
    };
    expect_outcomes(driver, cases);
  });
  // Nothing reached the opener: open_url was called only without a URL, and that fails the
  // argument check first.
  EXPECT_TRUE(opener.opened().empty());
}

}  // namespace
}  // namespace murv::desktop
