// The page script in the application's own window: the real page with the real bridge and
// content security policy, its calls answered by a scripted command handler, statuses and
// stream events sent as the application sends them, and what the page shows read back from the
// DOM.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/app_context.h"
#include "desktop/application.h"
#include "murv/build_config.h"
#include "page/builtin_page_assets.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/scripted_commands.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/test_page.h"

namespace murv::page {
namespace {

using nlohmann::json;
using test::AppDriver;
using test::hold;
using test::reject_with;
using test::resolve_with;
using test::ScriptedCommands;
using namespace std::chrono_literals;

// A moment at 09:05 local time, in milliseconds since 1970.
std::uint64_t at_five_past_nine() {
  // mktime reads these fields as local time, so the millisecond value below always formats back to
  // 09:05 in whatever zone the test runs; the 30 seconds must not move the shown minute.
  std::tm local{};
  local.tm_year = 2024 - 1900;
  // tm_mon counts months from zero and tm_year counts years from 1900, as std::tm requires.
  local.tm_mon = 4;
  local.tm_mday = 14;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 30;
  // A negative tm_isdst lets mktime decide whether daylight saving applies on that day, so the
  // hour stays 9 in zones that observe it.
  local.tm_isdst = -1;
  // mktime gives whole seconds since 1970; multiplying by 1000 gives the milliseconds carried by
  // checkedAt, which the page turns into "· перевірено 09:05" on the up-to-date row.
  return static_cast<std::uint64_t>(std::mktime(&local)) * 1000;
}

// An up-to-date status with a linked account; every key of the record is present.
json base_status() {
  // Every status in these tests starts from this record. The values make each row read as settled:
  // both version pairs equal, every need flag false, modSeenSec 30 (under the 600-second limit the
  // presence rows show), stream and error null, state "ok". status_with checks each replacement
  // against these keys, so a key added to the page's status must be added here first.
  return {
      {"gamePath", "C:\\Games\\World_of_Tanks_EU"},
      {"gameVersion", "1.27.0.0"},
      {"installedModVersion", "0.3.0"},
      {"latestVersion", "0.3.0"},
      {"latestSizeLabel", "1.2 МБ"},
      {"needsUpdate", false},
      {"needsAppUpdate", false},
      {"appVersion", "0.3.0"},
      {"latestAppVersion", "0.3.0"},
      {"accountState", "linked"},
      {"clientCode", "K7Q2M9"},
      {"nickname", "Striker"},
      {"realm", "eu"},
      {"modSeenSec", 30},
      {"bundledModVersion", "0.3.0"},
      {"gamefaceVersion", "1.2.0"},
      {"bundledGamefaceVersion", "1.2.0"},
      {"gamefaceNeeded", false},
      {"autostart", false},
      {"startInTray", false},
      {"soundEnabled", true},
      {"autoUpdate", true},
      {"streamAlerts", true},
      {"stream", nullptr},
      {"gameRunning", false},
      {"checkedAt", at_five_past_nine()},
      {"error", nullptr},
      {"state", "ok"},
  };
}

// The base status with some keys replaced (null stays a value, unlike a JSON merge patch).
json status_with(const json& changes) {
  // Copies the base so each row gets its own record; the base itself is rebuilt on every call and
  // never shared.
  json status = base_status();
  for (const auto& [key, value] : changes.items()) {
    // EXPECT rather than ASSERT: a misspelt key is reported with its name but still set, so the
    // row still runs and the page shows what it does with an extra key.
    EXPECT_TRUE(status.contains(key)) << "not a key of the status: " << key;
    // Assigning a null json stores null under the key instead of removing it, so the page sees the
    // key present with a null value, which many rows here rely on.
    status[key] = value;
  }
  return status;
}

// Builds a stream payload, both for the "stream" event and for the status's stream key. silent and
// seen are json so a row can pass nullptr for an unknown time; widgets is an array of names, and
// the alarm rows show the page quoting the first non-empty one.
json stream(bool alarm, int on_air, json silent, json seen, json widgets) {
  return {{"alarm", alarm},
          {"onAir", on_air},
          {"modSilentSec", std::move(silent)},
          {"modSeenSec", std::move(seen)},
          {"widgets", std::move(widgets)}};
}

// What the page shows, element by element: "<id>.<field>" and the value read from the DOM.
using Expect = std::vector<std::pair<std::string, json>>;

// Reads every element that the script changes, from the page's document or the one named.
Result<json> read_dom(const AppDriver& driver, const std::string& document = "document") {
  // Prefixes the script with a const doc binding, so the same body can read a frame's document, as
  // the test without the bridge does. Every id must exist in that document: a missing one makes
  // getElementById return null, the script throws, and the Result carries the error. classList is
  // sorted before joining, so expected classes are written in alphabetical order, such as "btn
  // is-busy main-cta primary", whatever order the page adds them in.
  return driver.js("const doc = " + document + ";\n" + R"(
    const ids = ['app-version', 'account', 'account-line', 'account-sub', 'account-code',
      'btn-link', 'game-version', 'btn-folder', 'mod-line', 'mod-installed', 'gameface-line',
      'stream-line', 'status', 'btn-main', 'ico-check', 'ico-download', 'ico-busy', 'main-label',
      'main-sub', 'main-view', 'settings-view', 'btn-settings', 'btn-back', 'btn-cabinet',
      'auto-update', 'autostart', 'start-in-tray', 'stream-alerts', 'sound-enabled'];
    const dom = {};
    for (const id of ids) {
      const el = doc.getElementById(id);
      dom[id] = {
        text: el.textContent,
        cls: [...el.classList].sort().join(' '),
        hidden: el.hasAttribute('hidden'),
        title: el.getAttribute('title') ?? '',
        disabled: el.disabled === true,
        checked: el.checked === true,
        cmd: el.dataset.cmd ?? '',
        // Every element inside, by its tag: the page's own isolating ones and nothing of a text's.
        elements: [...el.querySelectorAll('*')].map((e) => e.tagName.toLowerCase()),
      };
    }
    return dom;)");
}

// Compares only the fields named in expect; everything else read from the DOM is ignored, so rows
// can check just what their status decides.
void expect_dom(const json& dom, const Expect& expect, const std::string& where) {
  for (const auto& [key, value] : expect) {
    // The key splits at its first dot: "btn-main.cls" gives the id "btn-main" and the field "cls".
    // Element ids here use hyphens, never dots.
    const std::size_t dot = key.find('.');
    const std::string id = key.substr(0, dot);
    // ASSERT returns from this helper alone; the calling test goes on with its next step after the
    // failure is recorded.
    ASSERT_TRUE(dom.contains(id)) << where << ": no element " << id;
    // The comparison is between JSON values, so a boolean field must be expected as a bool and a
    // text as a string: the string "false" never equals false.
    EXPECT_EQ(dom[id][key.substr(dot + 1)], value) << where << ": " << key;
  }
}

void expect_page(const AppDriver& driver, const Expect& expect, const std::string& where) {
  // Reads the whole DOM snapshot once, then checks every expected field against that same
  // snapshot.
  Result<json> dom = read_dom(driver);
  // A script failure stops here with its error, before any field is compared.
  ASSERT_TRUE(dom) << where << ": " << dom.error();
  expect_dom(*dom, expect, where);
}

// Runs the application with the real page (or `assets`), its calls answered by `commands`.
void run_page(ScriptedCommands& commands, const std::function<void(AppDriver&)>& body,
              config::PageAssets assets = builtin_page_assets()) {
  // The second argument is a script condition on the page: it must be at /index.html and fully
  // loaded. The frame test's outer page is also served as /index.html, so it meets the same
  // condition.
  test::TestApp app(std::move(assets),
                    "return location.pathname === '/index.html' && "
                    "document.readyState === 'complete';");
  // Every invoke from the page goes to commands.dispatch, which answers from its script. commands
  // is captured by reference, so it must outlive run_on_page; each test keeps it as a local
  // declared before this call.
  app.builder.invoke_handler(
      [&commands](desktop::CommandRequest& request) { return commands.dispatch(request); });
  // body runs only once the page meets the condition above.
  app.run_on_page(body);
}

// json(...).dump() turns the id and the text into quoted, escaped JavaScript string literals, so
// texts holding quotes or backslashes reach the script whole. wait_until polls and returns false
// if the text never appears.
bool page_says(const AppDriver& driver, const std::string& id, const std::string& text) {
  return driver.wait_until("return document.getElementById(" + json(id).dump() +
                           ").textContent === " + json(text).dump() + ";");
}

// Each command disables the main button while it runs, so waiting for it to be enabled also waits
// for the running call and its render to end.
bool main_button_enabled(const AppDriver& driver) {
  return driver.wait_until("return !document.getElementById('btn-main').disabled;");
}

// Waits until the page has subscribed to the events: a status sent until it shows.
bool wait_for_subscriptions(const AppDriver& driver) {
  // A status sent before the page has added its listener reaches no one. The marker is therefore
  // sent again on every poll until the version chip shows "subscribed". appVersion is used
  // because, with needsAppUpdate false, the chip prints that key unchanged.
  json marker = base_status();
  marker["appVersion"] = "subscribed";
  return test::wait_for([&] {
    (void)driver.app().emit("status", marker);
    Result<json> shown =
        driver.js("return document.getElementById('app-version').textContent === 'subscribed';");
    // A failed script, for instance while the page is still loading, counts as not shown yet, so
    // the polling goes on.
    return shown && *shown == true;
  });
}

// The page after its first check, subscribed to the events.
void run_subscribed_page(ScriptedCommands& commands, const std::function<void(AppDriver&)>& body) {
  // Runs the page and its first check as run_page does, and adds the wait for subscriptions before
  // the body.
  run_page(commands, [&](AppDriver& driver) {
    // An ASSERT inside the lambda ends only the lambda, so the body is skipped when the page never
    // subscribes.
    ASSERT_TRUE(wait_for_subscriptions(driver));
    body(driver);
  });
}

// One case of a table: name labels failures, status is sent whole as the "status" event, and
// expect names the fields read back after it.
struct Row {
  std::string name;
  json status;
  Expect expect;
};

// Sends each row's status as the "status" event and reads the page back.
void check_rows(const AppDriver& driver, const std::vector<Row>& rows) {
  // The rows run in order on one page and are never reset in between, so a field that a row leaves
  // alone keeps the earlier row's value. The "nothing to say after offline" row relies on this:
  // the offline row's tooltip is still there afterwards.
  for (const Row& row : rows) {
    // The first row whose status fails to send ends the loop; later rows are not checked.
    ASSERT_TRUE(driver.app().emit("status", row.status)) << row.name;
    expect_page(driver, row.expect, row.name);
  }
}

// Drives the main button through every status that chooses its command, class, label and icon.
TEST(PageScript, MainButtonOffersWhatTheStatusNeeds) {
  // check and download choose which icon shows. The busy icon is hidden in every row because no
  // command is held while the rows run.
  const auto button = [](const char* kind, const char* cmd, const char* label, bool check,
                         bool download, const char* sub = "") {
    // With sorted classes the button's class reads "btn main-cta primary" or "btn main-cta
    // secondary".
    return Expect{{"btn-main.cls", std::string("btn main-cta ") + kind},
                  {"btn-main.cmd", cmd},
                  {"btn-main.disabled", false},
                  {"main-label.text", label},
                  {"ico-check.hidden", !check},
                  {"ico-download.hidden", !download},
                  {"ico-busy.hidden", true},
                  {"main-sub.text", sub}};
  };
  // A mod update from 0.3.0 to 0.3.1, used by the row whose label names the new version.
  const json update = {{"state", "update"},
                       {"needsUpdate", true},
                       {"latestVersion", "0.3.1"},
                       {"installedModVersion", "0.3.0"}};
  // The rows set out the order the page chooses in. An app update wins, even over need-folder.
  // Then comes need-folder. Under state "update" a missing mod, an older mod or the other needed
  // install each give install_update, but only with a non-empty gamePath; with an empty or null
  // path the page falls back to a plain check. offline and error retry, ok shows "Актуально" with
  // the check icon, and an unknown state such as "later" also checks.
  const std::vector<Row> rows = {
      {"app update", status_with({{"needsAppUpdate", true}, {"latestAppVersion", "0.4.0"}}),
       button("primary", "install_app_update", "Оновити апку до 0.4.0", false, true)},
      {"app update without its version",
       status_with({{"needsAppUpdate", true}, {"latestAppVersion", nullptr}}),
       button("primary", "install_app_update", "Оновити апку", false, true)},
      {"app update over need-folder",
       status_with({{"needsAppUpdate", true},
                    {"latestAppVersion", "0.4.0"},
                    {"state", "need-folder"},
                    {"gamePath", nullptr},
                    {"gameVersion", nullptr}}),
       button("primary", "install_app_update", "Оновити апку до 0.4.0", false, true)},
      {"need-folder", status_with({{"state", "need-folder"}, {"gamePath", nullptr}}),
       button("primary", "pick_game_folder", "Вказати папку гри", false, false)},
      {"mod update", status_with(update),
       button("primary", "install_update", "Оновити мод до 0.3.1", false, true)},
      {"mod update without the latest version",
       status_with({{"state", "update"},
                    {"needsUpdate", true},
                    {"latestVersion", nullptr},
                    {"installedModVersion", "0.3.0"}}),
       button("primary", "install_update", "Оновити мод", false, true)},
      {"mod install",
       status_with({{"state", "update"}, {"needsUpdate", true}, {"installedModVersion", nullptr}}),
       button("primary", "install_update", "Встановити мод", false, true)},
      {"Gameface install", status_with({{"state", "update"}, {"gamefaceNeeded", true}}),
       button("primary", "install_update", "Встановити OpenWG.Gameface", false, true)},
      {"update with an empty game path", status_with({{"state", "update"}, {"gamePath", ""}}),
       button("secondary", "get_status", "Перевірити", false, false)},
      {"update without a game path", status_with({{"state", "update"}, {"gamePath", nullptr}}),
       button("secondary", "get_status", "Перевірити", false, false)},
      {"offline", status_with({{"state", "offline"}, {"error", "Немає звʼязку з murv.app: x"}}),
       button("secondary", "get_status", "Повторити", false, false)},
      {"error", status_with({{"state", "error"}, {"error", "Сайт відповів 500."}}),
       button("secondary", "get_status", "Повторити", false, false)},
      {"up to date at 09:05", base_status(),
       button("secondary", "get_status", "Актуально", true, false, "· перевірено 09:05")},
      {"up to date without a check time", status_with({{"checkedAt", 0}}),
       button("secondary", "get_status", "Актуально", true, false)},
      {"unknown state", status_with({{"state", "later"}}),
       button("secondary", "get_status", "Перевірити", false, false)},
  };
  // The scripted answer serves the page's first check; after that the rows reach the page only as
  // status events.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  // rows is captured by reference and outlives the run, since the run ends before this test
  // returns.
  run_subscribed_page(commands, [&rows](AppDriver& driver) { check_rows(driver, rows); });
}

TEST(PageScript, StatusLineTellsWhatStandsInTheWay) {
  // The page names the host that the build names, whatever the site requests are sent to.
  ASSERT_EQ(setenv("MURV_API_BASE", "http://127.0.0.1:9", 1), 0);
  // The error as sent names SITE_HOST and a cause. The page's text keeps only the host and its own
  // retry sentence, and the tooltip keeps the whole error, as the first row shows.
  const std::string offline_error =
      "Немає звʼязку з " + std::string(SITE_HOST) + ": error sending request";
  // The page builds this text from SITE_HOST, not from the MURV_API_BASE address set above.
  const std::string offline_text =
      "Немає звʼязку з " + std::string(SITE_HOST) + ". Спробую ще раз за пів години.";
  // hidden is expected exactly when the text is empty, so the rows also prove that an empty status
  // line is always hidden.
  const auto line = [](const std::string& text, const char* cls, const std::string& title) {
    return Expect{{"status.text", text},
                  {"status.cls", cls},
                  {"status.hidden", text.empty()},
                  {"status.title", title}};
  };
  // The order of precedence: a status error wins over the game-running warning, even with state
  // "update". Only two cases carry the is-warn class: the game running during an update, and
  // need-folder with its reason. A running game with nothing to update says nothing, and
  // need-folder without a reason says nothing.
  const std::vector<Row> rows = {
      {"offline", status_with({{"state", "offline"}, {"error", offline_error}}),
       line(offline_text, "status", offline_error)},
      // Only the first two cases set the tooltip; the later ones leave it.
      {"nothing to say after offline", base_status(), line("", "status", offline_error)},
      {"error", status_with({{"state", "error"}, {"error", "Сайт відповів 502 Bad Gateway."}}),
       line("Сайт відповів 502 Bad Gateway.", "status", "")},
      {"error beside an update",
       status_with(
           {{"state", "update"}, {"error", "Не вдалося записати файл."}, {"gameRunning", true}}),
       line("Не вдалося записати файл.", "status", "")},
      {"game running during an update", status_with({{"state", "update"}, {"gameRunning", true}}),
       line("Гра запущена — закрийте її, щоб оновити мод.", "is-warn status", "")},
      {"game running, nothing to update", status_with({{"gameRunning", true}}),
       line("", "status", "")},
      {"need-folder with its reason",
       status_with({{"state", "need-folder"}, {"error", "Папку гри не знайдено."}}),
       line("Папку гри не знайдено.", "is-warn status", "")},
      {"need-folder without a reason", status_with({{"state", "need-folder"}}),
       line("", "status", "")},
      {"up to date", base_status(), line("", "status", "")},
  };
  // The first check's answer is up to date, so the status line starts empty.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&rows](AppDriver& driver) { check_rows(driver, rows); });
  // Removes the override so that later tests in the same process do not inherit it.
  unsetenv("MURV_API_BASE");
}

// Covers the account card's class, line and chip for each binding state, then the presence line
// under it, which tells how long ago the mod was heard.
TEST(PageScript, AccountCardShowsTheBindingAndWhenTheModWasHeard) {
  const std::string chip_title = "Код мода — той самий, що в сповіщенні в ангарі";
  // code controls whether the chip with the mod's code shows, and bind whether the bind button
  // shows. The chip's title is the same in every row.
  const auto account = [&](const char* cls, const char* text, const char* title, bool code,
                           bool bind) {
    return Expect{{"account.cls", cls},
                  {"account-line.text", text},
                  {"account-line.title", title},
                  {"account-code.hidden", !code},
                  {"account-code.title", chip_title},
                  {"btn-link.hidden", !bind}};
  };
  // ok picks the extra is-ok class. The line is visible in every row built with this helper.
  const auto presence = [](const char* text, bool ok) {
    return Expect{{"account-sub.hidden", false},
                  {"account-sub.text", text},
                  {"account-sub.cls", ok ? "account-sub is-ok" : "account-sub"}};
  };
  // Only hidden is checked, because a hidden line may still hold the previous row's text.
  const Expect no_presence = {{"account-sub.hidden", true}};
  // Clears nickname and realm too, so the unknown row's text cannot come from them.
  const json unknown = {{"accountState", "unknown"}, {"nickname", nullptr}, {"realm", nullptr}};
  // A linked account reads "nickname · REALM" with the realm upper-cased, and drops the parts it
  // lacks. An unlinked account always shows the bind button, and shows the chip only when
  // clientCode is non-empty. With no game version, "unknown" asks for the game folder first,
  // whether offline or not. The offline rows keep the base clientCode and so still show the chip.
  std::vector<Row> rows = {
      {"linked with a realm", base_status(),
       account("account card is-ok", "Striker · EU", "Акаунт привʼязано", false, false)},
      {"linked without a realm", status_with({{"realm", nullptr}}),
       account("account card is-ok", "Striker", "Акаунт привʼязано", false, false)},
      {"linked without a nickname", status_with({{"nickname", nullptr}, {"realm", nullptr}}),
       account("account card is-ok", "Акаунт привʼязано", "", false, false)},
      {"unlinked", status_with({{"accountState", "unlinked"}, {"modSeenSec", nullptr}}),
       account("account card is-warn", "Striker: не привʼязано", "", true, true)},
      {"unlinked without a nickname",
       status_with({{"accountState", "unlinked"}, {"nickname", nullptr}, {"realm", nullptr}}),
       account("account card is-warn", "Акаунт не привʼязано", "", true, true)},
      {"unlinked without a code", status_with({{"accountState", "unlinked"}, {"clientCode", ""}}),
       account("account card is-warn", "Striker: не привʼязано", "", false, true)},
      {"no code yet", status_with({{"accountState", "none"}, {"clientCode", nullptr}}),
       account("account card is-warn", "Немає коду — зайдіть у гру з модом",
               "Мод створює код привʼязки при першому запуску гри", false, false)},
      {"unknown without a game folder",
       status_with(
           {{"accountState", "unknown"}, {"gameVersion", nullptr}, {"clientCode", nullptr}}),
       account("account card", "Спочатку вкажіть папку гри", "", false, false)},
      {"unknown while offline", status_with({{"accountState", "unknown"}, {"state", "offline"}}),
       account("account card", "Привʼязку не перевірено — немає мережі", "", true, false)},
      {"offline without a game folder",
       status_with({{"accountState", "unknown"}, {"state", "offline"}, {"gameVersion", nullptr}}),
       account("account card", "Спочатку вкажіть папку гри", "", true, false)},
      {"unknown", status_with(unknown),
       account("account card", "Привʼязка невідома", "", true, false)},
  };
  // Worked thresholds: 89 s reads "щойно"; 600 s still counts as on link ("10 хв тому", is-ok) but
  // 601 s does not. 7200 s gives "2 год". 172799 s is just under 48 hours and floors to 47 hours,
  // while 172800 s switches to "2 дн". A stream's modSeenSec of 0 wins over the status's 100000,
  // and a stream with null seen falls back to the status's 601. An unlinked account hides the
  // line.
  const struct {
    const char* name;
    json status;
    Expect expect;
  } presences[] = {
      {"heard 89 s ago", status_with({{"modSeenSec", 89}}),
       presence("мод на звʼязку · щойно", true)},
      {"heard 600 s ago", status_with({{"modSeenSec", 600}}),
       presence("мод на звʼязку · 10 хв тому", true)},
      {"heard 601 s ago", status_with({{"modSeenSec", 601}}),
       presence("мод не на звʼязку · 10 хв тому", false)},
      {"heard 2 hours ago", status_with({{"modSeenSec", 7200}}),
       presence("мод не на звʼязку · 2 год тому", false)},
      {"heard just under 48 hours ago", status_with({{"modSeenSec", 172799}}),
       presence("мод не на звʼязку · 47 год тому", false)},
      {"heard 48 hours ago", status_with({{"modSeenSec", 172800}}),
       presence("мод не на звʼязку · 2 дн тому", false)},
      {"never heard", status_with({{"modSeenSec", nullptr}}),
       presence("мод ще не виходив на звʼязок", false)},
      {"the stream's time over the status's",
       status_with(
           {{"modSeenSec", 100000}, {"stream", stream(false, 0, nullptr, 0, json::array())}}),
       presence("мод на звʼязку · щойно", true)},
      {"the status's time when the stream has none",
       status_with(
           {{"modSeenSec", 601}, {"stream", stream(false, 0, nullptr, nullptr, json::array())}}),
       presence("мод не на звʼязку · 10 хв тому", false)},
      {"not linked", status_with({{"accountState", "unlinked"}}), no_presence},
  };
  // The presence rows are added after the account rows and run on the same page in the same loop.
  for (const auto& row : presences) {
    rows.push_back({row.name, row.status, row.expect});
  }
  // The first check's answer is the linked base status.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&rows](AppDriver& driver) { check_rows(driver, rows); });
}

// Checks the rows under the account card: the game's version and folder, the app version chip, the
// mod, the other install, the stream, and the settings switches.
TEST(PageScript, InfoRowsShowTheGameTheModGamefaceAndTheStream) {
  // Builds the text and class of a single value element; the element's other fields are left
  // unchecked.
  const auto value = [](const char* id, const std::string& text, const char* cls) {
    return Expect{{std::string(id) + ".text", text}, {std::string(id) + ".cls", cls}};
  };
  // mod-installed, the note of what the game holds, is expected hidden exactly when the note is
  // empty.
  const auto mod = [](const char* text, const char* cls, const char* note) {
    return Expect{{"mod-line.text", text},
                  {"mod-line.cls", cls},
                  {"mod-installed.text", note},
                  {"mod-installed.hidden", std::string(note).empty()}};
  };
  // A row with n widgets on air and no alarm, the mod seen 10 s ago. The cases walk the Ukrainian
  // plural forms: 1 and 21 take "віджет", 2 and 22 take "віджети", and 5, 11 and 111 take
  // "віджетів". 11 and 111 show that the page looks at the last two digits, not only the last one.
  const auto on_air = [](int n, const char* text) {
    return Row{std::to_string(n) + " widgets on air",
               status_with({{"stream", stream(false, n, nullptr, 10, json::array())}}),
               {{"stream-line.text", text},
                {"stream-line.cls", "info-value is-ok"},
                {"stream-line.title", ""}}};
  };
  // The game holds 0.2.9 while 0.3.0 is the latest, which gives the note "у грі 0.2.9".
  const json differs = {
      {"needsUpdate", true}, {"state", "update"}, {"installedModVersion", "0.2.9"}};
  // Folder tooltips: a long-path prefix is dropped and forward slashes become backslashes when the
  // path has a drive letter, so "\\?\D:/Games/..." shows as "D:\Games\...". A path starting with
  // "/" is left exactly as is, with backslashes and double slashes. In the mod row an installed
  // version newer than the latest is shown by itself with no note. Alarm silences floor to whole
  // units: 150 s is "2 хв", 45 s is "менше хвилини", 7300 s is "2 год". The tooltip wraps each
  // non-empty name in U+2068 and U+2069 isolates and drops empty ones.
  std::vector<Row> rows = {
      // The game row.
      {"game found",
       base_status(),
       {{"game-version.text", "1.27.0.0"},
        {"game-version.cls", "info-value"},
        {"game-version.title", "C:\\Games\\World_of_Tanks_EU"}}},
      {"long path prefix and forward slashes",
       status_with({{"gamePath", "\\\\?\\D:/Games/World_of_Tanks"}}),
       {{"game-version.title", "D:\\Games\\World_of_Tanks"}}},
      {"Windows path with forward slashes",
       status_with({{"gamePath", "G:/Games/World_of_Tanks_EU"}}),
       {{"game-version.title", "G:\\Games\\World_of_Tanks_EU"}}},
      // On Linux the folder is a POSIX path, where a backslash is part of a name.
      {"POSIX path",
       status_with({{"gamePath", "/tmp/wine/drive_g/Games/World_of_Tanks_EU"}}),
       {{"game-version.title", "/tmp/wine/drive_g/Games/World_of_Tanks_EU"}}},
      {"POSIX path with a backslash in a name",
       status_with({{"gamePath", "/home/p/World\\of//Tanks"}}),
       {{"game-version.title", "/home/p/World\\of//Tanks"}}},
      {"no game",
       status_with({{"gameVersion", nullptr}, {"gamePath", nullptr}}),
       {{"game-version.text", "не знайдено"},
        {"game-version.cls", "info-value is-muted"},
        {"game-version.title", ""}}},
      // The version chip.
      {"app version",
       base_status(),
       {{"app-version.text", "0.3.0"}, {"app-version.cls", "app-ver"}}},
      {"app update",
       status_with({{"needsAppUpdate", true}, {"latestAppVersion", "0.4.0"}}),
       {{"app-version.text", "0.3.0 → 0.4.0"}, {"app-version.cls", "app-ver is-update"}}},
      {"app update without its version",
       status_with({{"needsAppUpdate", true}, {"latestAppVersion", ""}}),
       {{"app-version.text", "0.3.0"}, {"app-version.cls", "app-ver is-update"}}},
      {"newer app version named but not needed",
       status_with({{"latestAppVersion", "0.4.0"}}),
       {{"app-version.text", "0.3.0"}, {"app-version.cls", "app-ver"}}},
      // The mod row.
      {"mod current with its size", base_status(), mod("0.3.0 · 1.2 МБ", "info-value", "")},
      {"mod current without a size", status_with({{"latestSizeLabel", nullptr}}),
       mod("0.3.0", "info-value", "")},
      {"mod differs", status_with(differs), mod("0.3.0 · 1.2 МБ", "info-value", "у грі 0.2.9")},
      {"mod differs without a size",
       status_with({{"needsUpdate", true},
                    {"state", "update"},
                    {"installedModVersion", "0.2.9"},
                    {"latestSizeLabel", nullptr}}),
       mod("0.3.0", "info-value", "у грі 0.2.9")},
      {"newer mod in the game", status_with({{"installedModVersion", "0.4.0"}}),
       mod("0.4.0", "info-value", "")},
      {"mod not installed",
       status_with({{"installedModVersion", nullptr}, {"state", "update"}, {"needsUpdate", true}}),
       mod("не встановлено", "info-value is-warn", "")},
      {"no versions at all",
       status_with({{"installedModVersion", nullptr}, {"latestVersion", nullptr}}),
       mod("—", "info-value", "")},
      {"mod without a game", status_with({{"gameVersion", nullptr}}), mod("—", "info-value", "")},
      // The Gameface row.
      {"Gameface current", base_status(), value("gameface-line", "1.2.0", "info-value")},
      {"Gameface not needed and not found", status_with({{"gamefaceVersion", nullptr}}),
       value("gameface-line", "", "info-value")},
      {"Gameface older", status_with({{"gamefaceNeeded", true}, {"gamefaceVersion", "1.1.0"}}),
       value("gameface-line", "1.1.0 → 1.2.0", "info-value is-warn")},
      {"Gameface missing", status_with({{"gamefaceNeeded", true}, {"gamefaceVersion", nullptr}}),
       value("gameface-line", "немає · поставимо 1.2.0", "info-value is-warn")},
      {"Gameface without a game", status_with({{"gameVersion", nullptr}}),
       value("gameface-line", "—", "info-value")},
      // The stream row.
      {"no stream yet while linked", base_status(),
       value("stream-line", "перевіряю…", "info-value is-muted")},
      {"no stream while not linked", status_with({{"accountState", "unlinked"}}),
       value("stream-line", "—", "info-value is-muted")},
      {"not on air", status_with({{"stream", stream(false, 0, nullptr, 10, json::array())}}),
       value("stream-line", "не в ефірі", "info-value is-muted")},
      on_air(1, "1 віджет в ефірі · все ок"),
      on_air(2, "2 віджети в ефірі · все ок"),
      on_air(5, "5 віджетів в ефірі · все ок"),
      on_air(11, "11 віджетів в ефірі · все ок"),
      on_air(21, "21 віджет в ефірі · все ок"),
      on_air(22, "22 віджети в ефірі · все ок"),
      on_air(111, "111 віджетів в ефірі · все ок"),
      {"alarm whose first name is empty",
       status_with({{"stream", stream(true, 1, 150, 700, json{"", "Головний"})}}),
       {{"stream-line.text", "«Головний» в ефірі, мод мовчить 2 хв"},
        {"stream-line.cls", "info-value is-warn"},
        {"stream-line.title", "\u2068Головний\u2069"}}},
      {"alarm with two names",
       status_with({{"stream", stream(true, 2, 45, 700, json{"Донат", "Ціль"})}}),
       {{"stream-line.text", "«Донат» в ефірі, мод мовчить менше хвилини"},
        {"stream-line.title", "\u2068Донат\u2069, \u2068Ціль\u2069"}}},
      {"alarm of hours",
       status_with({{"stream", stream(true, 1, 7300, 7300, json{"Донат"})}}),
       {{"stream-line.text", "«Донат» в ефірі, мод мовчить 2 год"}}},
      {"alarm without names or silence",
       status_with({{"stream", stream(true, 1, nullptr, nullptr, json::array())}}),
       {{"stream-line.text", "Мод мовчить давно"},
        {"stream-line.cls", "info-value is-warn"},
        {"stream-line.title", ""}}},
      {"the tooltip goes with the alarm", base_status(), {{"stream-line.title", ""}}},
      // The switches.
      {"switches at their defaults",
       base_status(),
       {{"auto-update.checked", true},
        {"autostart.checked", false},
        {"start-in-tray.checked", false},
        {"stream-alerts.checked", true},
        {"sound-enabled.checked", true}}},
      {"switches turned round",
       status_with({{"autoUpdate", false},
                    {"autostart", true},
                    {"startInTray", true},
                    {"streamAlerts", false},
                    {"soundEnabled", false}}),
       {{"auto-update.checked", false},
        {"autostart.checked", true},
        {"start-in-tray.checked", true},
        {"stream-alerts.checked", false},
        {"sound-enabled.checked", false}}},
  };
  // A status that lacks the settings keys: the switches that are on unless told otherwise.
  json without_flags = base_status();
  // These keys are erased, not set to null: the page must treat a missing autoUpdate, streamAlerts
  // or soundEnabled as on, and a missing autostart or startInTray as off.
  for (const char* key :
       {"autoUpdate", "autostart", "startInTray", "streamAlerts", "soundEnabled"}) {
    without_flags.erase(key);
  }
  // Runs last, after the row that turned every switch round, so the expected states can only come
  // from the page's defaults.
  rows.push_back({"switches without their keys",
                  without_flags,
                  {{"auto-update.checked", true},
                   {"autostart.checked", false},
                   {"start-in-tray.checked", false},
                   {"stream-alerts.checked", true},
                   {"sound-enabled.checked", true}}});
  // The same first-check answer as in the other table tests.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&rows](AppDriver& driver) { check_rows(driver, rows); });
}

TEST(PageScript, TextsFromTheStatusAreShownAsTyped) {
  // Each outside text stands in an isolating element of the page's own, and nothing else.
  const auto bdi = [](std::size_t n) { return json(std::vector<std::string>(n, "bdi")); };
  // Holds an image tag with a handler, an entity and both quote kinds. textContent equal to the
  // raw string shows it was set as text: the entity stays "&amp;" and no image element appears.
  const std::string nickname = "<img src=x onerror=\"window.injected=1\">&amp;'\"";
  // Markup, an ampersand and quotes in a widget name, which appears both in the line and in its
  // tooltip.
  const std::string widget = "<b>Донат</b> & \"ціль\"";
  // A script tag in the error text; if it were parsed as markup it would set window.injected.
  const std::string error = "<script>window.injected=1</script> & «помилка»";
  // The realm "<i>eu</i>" reads "<I>EU</I>" because the page upper-cases the realm's whole text,
  // tags included. Each outside text gets exactly one bdi wrapper, so two texts give two. The
  // status line expects no elements at all, so its error text stands directly in it. The mod
  // line's size label "&lt;" stays literal.
  const std::vector<Row> rows = {
      {"nickname and realm",
       status_with({{"nickname", nickname}, {"realm", "<i>eu</i>"}, {"clientCode", "<u>K</u>"}}),
       {{"account-line.text", nickname + " · <I>EU</I>"}, {"account-line.elements", bdi(2)}}},
      {"unlinked nickname and code",
       status_with(
           {{"accountState", "unlinked"}, {"nickname", nickname}, {"clientCode", "<u>K</u>"}}),
       {{"account-line.text", nickname + ": не привʼязано"},
        {"account-line.elements", bdi(1)},
        {"account-code.text", "<u>K</u>"},
        {"account-code.elements", bdi(1)}}},
      {"widget name",
       status_with({{"stream", stream(true, 1, 100, 100, json{widget})}}),
       {{"stream-line.text", "«" + widget + "» в ефірі, мод мовчить 1 хв"},
        {"stream-line.title", "\u2068" + widget + "\u2069"},
        {"stream-line.elements", bdi(1)}}},
      {"error",
       status_with({{"state", "error"}, {"error", error}}),
       {{"status.text", error}, {"status.elements", json::array()}}},
      {"versions and path",
       status_with({{"gameVersion", "<b>1</b>"},
                    {"gamePath", "C:\\<b>"},
                    {"installedModVersion", "<i>0</i>"},
                    {"latestVersion", "<i>0</i>"},
                    {"latestSizeLabel", "&lt;"}}),
       {{"game-version.text", "<b>1</b>"},
        {"game-version.title", "C:\\<b>"},
        {"game-version.elements", bdi(1)},
        {"mod-line.text", "<i>0</i> · &lt;"},
        {"mod-line.elements", bdi(2)}}},
  };
  // The first check's answer is the plain base status; the markup reaches the page only through
  // the rows.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&rows](AppDriver& driver) {
    // Runs every row before checking window.injected, so a handler set off by any row is caught.
    check_rows(driver, rows);
    // A rejection's text is shown as it came, too.
    Result<json> nothing_ran = driver.js("return window.injected === undefined;");
    ASSERT_TRUE(nothing_ran);
    EXPECT_EQ(*nothing_ran, true);
  });
}

// Where the page draws the outside text `name` inside the element `id` and, after it, each
// character of the page's own `words`, from Range client rects (left edges in pixels).
Result<json> draw_positions(const AppDriver& driver, const std::string& id, const std::string& name,
                            const std::string& words) {
  // Maps each index of textContent to a text node and offset. This works because textContent joins
  // the text nodes in document order, the order the tree walker visits them. The words are
  // searched for after the name's end, so an earlier match is skipped. rect ends at the last
  // unit's offset plus one, so a range may span nodes. If either text is missing, only the text
  // comes back, which the caller reports.
  return driver.js("const el = document.getElementById(" + json(id).dump() + "); const name = " +
                   json(name).dump() + "; const words = " + json(words).dump() + ";" + R"(
    await document.fonts.ready;
    // Every UTF-16 unit of the element's text, with the text node and offset it sits at.
    const units = [];
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let i = 0; i < node.data.length; ++i) {
        units.push([node, i]);
      }
    }
    const rect = (from, to) => {
      const range = document.createRange();
      range.setStart(units[from][0], units[from][1]);
      range.setEnd(units[to - 1][0], units[to - 1][1] + 1);
      return range.getBoundingClientRect();
    };
    const all = el.textContent;
    const nameAt = all.indexOf(name);
    const wordsAt = all.indexOf(words, nameAt + name.length);
    if (nameAt < 0 || wordsAt < 0) {
      return {text: all};
    }
    const lefts = [];
    for (let i = wordsAt; i < wordsAt + words.length; ++i) {
      lefts.push(rect(i, i + 1).left);
    }
    return {text: all, nameRight: rect(nameAt, nameAt + name.length).right, lefts};)");
}

// The header's and the main button's lines: whether each of their texts stands on one line, the
// settings button's place, and whether each cut text ends in an ellipsis.
Result<json> header_and_button(const AppDriver& driver) {
  // Before measuring, waits for the fonts, two animation frames and every running animation, so
  // the positions are the settled ones. lines counts the distinct rounded tops of a text's
  // non-empty client rects, so 1 means the text did not wrap. cutWithoutEllipsis lists the two
  // texts that overflow without text-overflow: ellipsis.
  return driver.js(R"(
    await document.fonts.ready;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    await Promise.all(document.getAnimations().map((a) => a.finished));
    const byId = (id) => document.getElementById(id);
    // The lines that an element's text stands on, told apart by their tops.
    const lines = (el) => {
      const tops = new Set();
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const range = document.createRange();
        range.selectNodeContents(node);
        for (const r of range.getClientRects()) {
          if (r.width > 0) {
            tops.add(Math.round(r.top));
          }
        }
      }
      return tops.size;
    };
    const cutWithoutEllipsis = (el) =>
        el.scrollWidth > el.clientWidth && getComputedStyle(el).textOverflow !== 'ellipsis';
    const settings = byId('btn-settings').getBoundingClientRect();
    const header = document.querySelector('.site-header').getBoundingClientRect();
    const chip = byId('app-version').getBoundingClientRect();
    const button = byId('btn-main').getBoundingClientRect();
    return {
      settingsInside: settings.left >= 0 && settings.right <= innerWidth &&
                      settings.top >= header.top && settings.bottom <= header.bottom,
      chipBeforeSettings: chip.right <= settings.left,
      chipLines: lines(byId('app-version')),
      labelLines: lines(byId('main-label')),
      buttonHeight: button.height,
      buttonInside: button.left >= 0 && button.right <= innerWidth && button.bottom <= innerHeight,
      cutWithoutEllipsis: ['app-version', 'main-label'].filter((id) => cutWithoutEllipsis(byId(id))),
      scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    };)");
}

// Checks that an outside text cannot reorder or push aside the page's own words and controls: each
// row's layout must stay in place, and the page's words after a name must run left to right.
TEST(PageScript, OutsideTextsKeepThePagesWordsAndLayoutInPlace) {
  // A right-to-left override, as a name from the site may begin.
  const std::string rlo = "\u202E";
  // "0.4.0-" followed by "build" repeated, cut to exactly 40 characters, so the chip and the label
  // must cut it on one line.
  std::string version_40 = "0.4.0-";
  while (version_40.size() < 40) {
    version_40 += "build";
  }
  version_40.resize(40);
  // The same with "preview", cut to exactly 60 characters.
  std::string version_60 = "0.4.0-";
  while (version_60.size() < 60) {
    version_60 += "preview";
  }
  version_60.resize(60);
  // Rows with an empty id only check the layout; the others also measure the drawing order.
  const struct {
    const char* name;
    json status;
    // In the element `id`, the page's `words` stand after the outside text `shown`, left to
    // right; none to check when `id` is empty.
    const char* id;
    std::string shown;
    std::string words;
  } rows[] = {
      {"nickname with an override, linked", status_with({{"nickname", rlo + "Streamer"}}),
       "account-line", "Streamer", " · EU"},
      {"nickname with an override, unlinked",
       status_with({{"accountState", "unlinked"}, {"nickname", rlo + "Streamer"}}), "account-line",
       "Streamer", ": не привʼязано"},
      {"widget name with an override",
       status_with({{"stream", stream(true, 1, 660, 700, json{rlo + "Webcam overlay", "Донат"})}}),
       "stream-line", "Webcam overlay", "» в ефірі, мод"},
      {"mod version with an override",
       status_with({{"state", "update"},
                    {"needsUpdate", true},
                    {"installedModVersion", "0.2.9"},
                    {"latestVersion", rlo + "0.3.1"}}),
       "mod-line", "0.3.1", " · 1.2 МБ"},
      {"40-character version",
       status_with({{"needsAppUpdate", true}, {"latestAppVersion", version_40}}), "", "", ""},
      {"60-character version",
       status_with({{"needsAppUpdate", true}, {"latestAppVersion", version_60}}), "", "", ""},
      {"60-character version of the running application",
       status_with({{"appVersion", version_60}, {"latestAppVersion", version_60}}), "", "", ""},
  };
  // The first check's answer is the base status; each row is sent as an event.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    // Counts the screenshots so their files are numbered 1, 2 and 3.
    int shot = 0;
    for (const auto& row : rows) {
      ASSERT_TRUE(driver.app().emit("status", row.status)) << row.name;
      // The main button must be enabled in every row, whatever the length of its label.
      ASSERT_TRUE(main_button_enabled(driver)) << row.name;
      Result<json> layout = header_and_button(driver);
      ASSERT_TRUE(layout) << row.name << ": " << layout.error();
      EXPECT_EQ((*layout)["settingsInside"], true) << row.name;
      EXPECT_EQ((*layout)["chipBeforeSettings"], true) << row.name;
      EXPECT_EQ((*layout)["chipLines"], 1) << row.name;
      EXPECT_EQ((*layout)["labelLines"], 1) << row.name;
      // The fixed height of the button; a label wrapped onto a second line would change it.
      EXPECT_EQ((*layout)["buttonHeight"], 46) << row.name;
      EXPECT_EQ((*layout)["buttonInside"], true) << row.name;
      EXPECT_EQ((*layout)["cutWithoutEllipsis"], json::array()) << row.name;
      // 480 by 400 is the window's size, the same size used for the frame and the screenshots. A
      // larger scroll extent means something spills out of the window.
      EXPECT_EQ((*layout)["scroll"], json({480, 400})) << row.name;
      // The long-version rows stop here, with the layout alone checked.
      if (std::string_view(row.id).empty()) {
        continue;
      }
      Result<json> drawn = draw_positions(driver, row.id, row.shown, row.words);
      ASSERT_TRUE(drawn) << row.name << ": " << drawn.error();
      // Without "lefts", the name or the words were not found in the element's text, and the
      // message shows the text the page wrote.
      ASSERT_TRUE(drawn->contains("lefts")) << row.name << ": " << (*drawn)["text"];
      // One left edge for each UTF-16 unit of the words, in reading order.
      const std::vector<double> lefts = (*drawn)["lefts"];
      // Strictly rising left edges mean the page's words run left to right despite the override
      // that opens the name.
      for (std::size_t i = 1; i < lefts.size(); ++i) {
        EXPECT_LT(lefts[i - 1], lefts[i]) << row.name << ": the page's words run right to left";
      }
      // One pixel of slack allows for rounding between the name's right edge and the first word's
      // left edge.
      EXPECT_LE((*drawn)["nameRight"].get<double>(), lefts.front() + 1)
          << row.name << ": the page's words stand before the name";
    }
    // What a person sees of the hardest rows.
    for (const auto& row : {rows[0], rows[2], rows[5]}) {
      // The rows picked are the linked nickname with an override, the widget name with an
      // override, and the 60-character app update.
      ASSERT_TRUE(driver.app().emit("status", row.status)) << row.name;
      // Called again for its waits on the fonts and animations before the picture is taken; only
      // its success is checked.
      ASSERT_TRUE(header_and_button(driver));
      Result<std::pair<int, int>> size =
          driver.save_screenshot("page-outside-texts-" + std::to_string(++shot) + ".png");
      ASSERT_TRUE(size) << row.name << ": " << size.error();
    }
  });
}

// The account card of an account that is not bound, with the mod's code of `length` characters.
// A code from a mod's own file may be as long as a UUID or longer: the chip gives way before the
// account line and the bind button, which is the one action of that state.
TEST(PageScript, LongModCodeLeavesTheAccountLineReadableAndTheBindButtonInTheCard) {
  // Long enough to overflow the account line by itself, so that row expects the line cut.
  const std::string long_nickname = "Дуже_довгий_нікнейм_гравця_що_не_вміщається_в_рядок";
  // Four code lengths. 3 characters fits whole; 36 and 56 characters must be cut in the chip,
  // while the account line with a short nickname stays whole.
  const struct {
    std::size_t length;
    std::string nickname;
    // Whether the account line shows whole, and whether the chip shows the whole code.
    bool line_whole;
    bool code_whole;
  } rows[] = {
      {3, "Streamer", true, true},
      {36, "Streamer", true, false},
      {56, "Streamer", true, false},
      {56, long_nickname, false, false},
  };
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    for (const auto& row : rows) {
      // Repeats a 24-character UUID-like piece and cuts it to the length. For 36 that is one piece
      // plus its first 12 characters.
      std::string code;
      while (code.size() < row.length) {
        code += "3f2a9c1e-7b4d-4e8a-9c6f-";
      }
      code.resize(row.length);
      // The failure label, such as "56-character code beside a long nickname" for the last row.
      const std::string name = std::to_string(row.length) + "-character code" +
                               (row.line_whole ? "" : " beside a long nickname");
      // The account is unlinked, which shows both the chip and the bind button, with this row's
      // nickname and code.
      ASSERT_TRUE(driver.app().emit("status", status_with({{"accountState", "unlinked"},
                                                           {"nickname", row.nickname},
                                                           {"clientCode", code}})))
          << name;
      // Waits until the account line shows the new nickname, so the page has drawn this row before
      // it is measured.
      ASSERT_TRUE(page_says(driver, "account-line", row.nickname + ": не привʼязано")) << name;
      // cutter is the first of the chip and its descendants whose overflow-x is not visible, since
      // an element with visible overflow cannot clip. room divides the inner width by the mean
      // width of the code's first characters, up to nine. For example, 90 px inside with nine
      // characters 81 px wide gives a room of 10. The code is taken to be the chip's first text
      // node.
      Result<json> card = driver.js(R"(
        await document.fonts.ready;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const byId = (id) => document.getElementById(id);
        const card = byId('account').getBoundingClientRect();
        const inCard = (box) => box.left >= card.left && box.right <= card.right &&
                                box.top >= card.top && box.bottom <= card.bottom;
        const line = byId('account-line');
        const chip = byId('account-code');
        const bind = byId('btn-link').getBoundingClientRect();
        // The element that cuts the code: the chip or an element inside it that clips.
        const cutter = [chip, ...chip.querySelectorAll('*')].find(
            (el) => getComputedStyle(el).overflowX !== 'visible') ?? chip;
        const style = getComputedStyle(cutter);
        const inner = cutter.getBoundingClientRect().width -
            ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth']
                .reduce((sum, side) => sum + parseFloat(style[side]), 0);
        // The room inside it, counted in the code's characters as wide as its first nine are.
        const code = document.createTreeWalker(chip, NodeFilter.SHOW_TEXT).nextNode();
        const nine = document.createRange();
        nine.setStart(code, 0);
        nine.setEnd(code, Math.min(9, code.length));
        const room = inner / (nine.getBoundingClientRect().width / Math.min(9, code.length));
        return {
          bindInCard: inCard(bind) && bind.width > 0,
          lineWidth: line.getBoundingClientRect().width,
          lineWhole: line.scrollWidth <= line.clientWidth,
          chipInCard: inCard(chip.getBoundingClientRect()),
          chipText: chip.textContent,
          codeWhole: cutter.scrollWidth <= cutter.clientWidth,
          cut: [style.textOverflow, style.whiteSpace],
          room: Math.round(room * 10) / 10,
          scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
        };)");
      ASSERT_TRUE(card) << name << ": " << card.error();
      EXPECT_EQ((*card)["bindInCard"], true) << name << ": the bind button leaves the card";
      // 80 px is the least width the account line must keep beside the chip.
      EXPECT_GE((*card)["lineWidth"].get<double>(), 80) << name << ": the account line";
      EXPECT_EQ((*card)["lineWhole"], row.line_whole) << name << ": the account line";
      EXPECT_EQ((*card)["chipInCard"], true) << name << ": the code chip leaves the card";
      // The chip holds the whole code even when it shows only part of it; only the drawing is cut.
      EXPECT_EQ((*card)["chipText"], code) << name << ": the chip holds the whole code";
      EXPECT_EQ((*card)["codeWhole"], row.code_whole) << name << ": the code in the chip";
      // Only a cut code needs to show its ellipsis with no wrapping and enough room for its start.
      if (!row.code_whole) {
        EXPECT_EQ((*card)["cut"], json({"ellipsis", "nowrap"})) << name << ": the cut code";
        // The beginning of the code shows: its first eight characters and the ellipsis after them.
        EXPECT_GE((*card)["room"].get<double>(), 9) << name << ": the chip's room in characters";
      }
      EXPECT_EQ((*card)["scroll"], json({480, 400})) << name;
      // Only the two 56-character rows are photographed, told apart by the suffix for the long
      // nickname.
      if (row.length == 56) {
        Result<std::pair<int, int>> size = driver.save_screenshot(
            std::string("page-long-mod-code") + (row.line_whole ? "" : "-long-nickname") + ".png");
        ASSERT_TRUE(size) << name << ": " << size.error();
      }
    }
  });
}

// Checks that a render replaces only the elements whose text changed, by marking the existing
// nodes and then looking for new ones.
TEST(PageScript, RenderKeepsTheNodesOfTextsThatItDoesNotChange) {
  // An alarm with two names, so the stream line holds a bdi and its text and gives the marks
  // something to find inside.
  const json alarm = status_with({{"stream", stream(true, 3, 660, 700, json{"Вебкам", "Донат"})}});
  ScriptedCommands commands;
  // The first check and the later click both answer with this alarm, so the click's answer changes
  // no text.
  commands.script("get_status", {resolve_with(alarm)});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    // Sent again so the alarm is surely on the page before the nodes are marked.
    ASSERT_TRUE(driver.app().emit("status", alarm));
    // Marks every node inside the elements that a render fills.
    ASSERT_TRUE(driver.js(R"(
      window.ids = ['app-version', 'account-line', 'account-sub', 'account-code', 'game-version',
                    'mod-line', 'mod-installed', 'gameface-line', 'stream-line', 'status',
                    'main-label', 'main-sub'];
      window.marked = new WeakSet();
      for (const id of ids) {
        const walker = document.createTreeWalker(document.getElementById(id));
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          marked.add(node);
        }
      })"));
    // Lists the ids whose subtree now holds a node that is not in the marked set, meaning a node
    // made since the marking. A WeakSet lets replaced nodes go without keeping them alive.
    const std::string renewed = R"(
      return ids.filter((id) => {
        const walker = document.createTreeWalker(document.getElementById(id));
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
          if (!marked.has(node)) {
            return true;
          }
        }
        return false;
      });)";
    const struct {
      const char* what;
      const char* how;  // JavaScript that brings the next render
      json renewed;     // the elements whose nodes that render made anew
    } cases[] = {
        {"the same status again", "", json::array()},
        // The busy state shows its own label and no sub-label meanwhile.
        {"a check that answers the same", "document.getElementById('btn-main').click();",
         json::array({"main-label", "main-sub"})},
    };
    // Each case is measured against the first marks, so a node renewed by an earlier case would
    // show again in later ones. The order keeps the case that renews nodes last.
    for (const auto& c : cases) {
      // An empty how means the status event is sent again; otherwise the script is run.
      if (std::string_view(c.how).empty()) {
        ASSERT_TRUE(driver.app().emit("status", alarm)) << c.what;
      } else {
        ASSERT_TRUE(driver.js(c.how)) << c.what;
        // A count of 2 is the first check plus the one the click started; waiting for it makes
        // sure the call was made.
        ASSERT_TRUE(test::wait_for([&] { return commands.count("get_status") == 2; })) << c.what;
      }
      // Waits for the busy state to end, so the render after the answer has run before the nodes
      // are compared.
      ASSERT_TRUE(main_button_enabled(driver)) << c.what;
      Result<json> made = driver.js(renewed);
      ASSERT_TRUE(made) << c.what << ": " << made.error();
      // The same status again makes nothing anew. The click renews only the label and sub-label,
      // which the busy state had replaced.
      EXPECT_EQ(*made, c.renewed) << c.what;
    }
  });
}

// Everything that starts a command, which waits while one runs.
const Expect kBusyControls = {{"btn-main.disabled", true},      {"btn-folder.disabled", true},
                              {"btn-link.disabled", true},      {"btn-cabinet.disabled", true},
                              {"auto-update.disabled", true},   {"autostart.disabled", true},
                              {"start-in-tray.disabled", true}, {"stream-alerts.disabled", true},
                              {"sound-enabled.disabled", true}, {"btn-settings.disabled", false},
                              {"btn-back.disabled", false}};

// The controls of kBusyControls plus the main button's busy look: its label, an empty sub-label,
// and the busy icon as the only icon shown.
Expect busy_page(const char* label) {
  Expect expect = kBusyControls;
  expect.insert(expect.end(), {{"main-label.text", label},
                               {"main-sub.text", ""},
                               {"ico-busy.hidden", false},
                               {"ico-check.hidden", true},
                               {"ico-download.hidden", true}});
  return expect;
}

// Holds each command until the page has been read, to show that every control which starts a
// command is disabled, and stays so, while any command runs.
TEST(PageScript, EveryControlThatStartsACommandWaitsWhileOneRuns) {
  // One case per control: the status shown first decides which command the main button starts.
  const struct {
    const char* what;
    json status;  // shown before the click
    const char* click;
    const char* command;
    json payload;
    const char* label;
  } cases[] = {
      {"check", base_status(), "btn-main", "get_status", json::object(), "Перевіряю…"},
      {"mod update", status_with({{"state", "update"}, {"needsUpdate", true}}), "btn-main",
       "install_update", json::object(), "Встановлюю…"},
      {"app update", status_with({{"needsAppUpdate", true}}), "btn-main", "install_app_update",
       json::object(), "Оновлюю апку…"},
      {"folder from the main button", status_with({{"state", "need-folder"}}), "btn-main",
       "pick_game_folder", json::object(), "Обираю папку…"},
      {"folder button", base_status(), "btn-folder", "pick_game_folder", json::object(),
       "Обираю папку…"},
      {"a switch", base_status(), "sound-enabled", "set_sound_enabled", json{{"enabled", false}},
       "Зачекайте…"},
  };
  ScriptedCommands commands;
  // hold() keeps the first check pending until it is released, so the page opens busy.
  commands.script("get_status", {hold()});
  // run_page, not the subscribed variant: subscribing needs the first check to end, and that check
  // is held here.
  run_page(commands, [&](AppDriver& driver) {
    // The first check runs at once.
    ASSERT_TRUE(test::wait_for([&] { return commands.held() == 1; }));
    expect_page(driver, busy_page("Перевіряю…"), "first check");
    // The settings and back buttons still work while busy.
    ASSERT_TRUE(driver.js("document.getElementById('btn-settings').click();"));
    // The settings view opens while busy, since only command controls wait.
    expect_page(driver, {{"settings-view.hidden", false}, {"main-view.hidden", true}},
                "settings while busy");
    // The back button returns to the main view while still busy.
    ASSERT_TRUE(driver.js("document.getElementById('btn-back').click();"));
    expect_page(driver, {{"settings-view.hidden", true}, {"main-view.hidden", false}},
                "back while busy");
    // Releasing with the base status lets the page leave the busy state and render its answer.
    ASSERT_TRUE(commands.release("get_status", resolve_with(base_status())));
    ASSERT_TRUE(main_button_enabled(driver));
    // Subscribes before the cases, which send their statuses as events.
    ASSERT_TRUE(wait_for_subscriptions(driver));
    expect_page(driver, {{"ico-busy.hidden", true}, {"btn-main.cls", "btn main-cta secondary"}},
                "after the check");

    for (const auto& c : cases) {
      // Each case holds its own command, so the busy page can be read before it answers.
      commands.script(c.command, {hold()});
      ASSERT_TRUE(driver.app().emit("status", c.status)) << c.what;
      // The number of calls before the click, so that exactly one new call can be checked.
      const std::size_t before = commands.calls().size();
      ASSERT_TRUE(driver.js("document.getElementById('" + std::string(c.click) + "').click();"))
          << c.what;
      // The held call is the command this click started; it is waited for before the page is read.
      ASSERT_TRUE(test::wait_for([&] { return commands.held() == 1; })) << c.what;
      const std::vector<test::ScriptedCall> calls = commands.calls();
      ASSERT_EQ(calls.size(), before + 1) << c.what;
      EXPECT_EQ(calls.back().name, c.command) << c.what;
      // The base status has soundEnabled true, so clicking the switch asks for enabled false. The
      // other commands take an empty object.
      EXPECT_EQ(calls.back().payload, c.payload) << c.what;
      Expect busy = busy_page(c.label);
      // The busy class keeps the status's colour: primary when needsAppUpdate is true or the state
      // is not "ok", secondary otherwise. The check case with the base status gives "btn is-busy
      // main-cta secondary", and the folder case under need-folder gives "... primary".
      busy.push_back({"btn-main.cls",
                      "btn is-busy main-cta " + std::string(c.status["needsAppUpdate"] == true ||
                                                                    c.status["state"] != "ok"
                                                                ? "primary"
                                                                : "secondary")});
      expect_page(driver, busy, c.what);
      // Only the check case sends a status while its call runs.
      if (c.command == std::string_view("get_status")) {
        // A status event renders at once; the busy state stays until the call ends.
        ASSERT_TRUE(driver.app().emit("status", status_with({{"state", "update"}})));
        // State "update" with no mod or app need gives the other install label and the primary
        // class, while the button stays disabled and busy.
        expect_page(driver,
                    {{"main-label.text", "Встановити OpenWG.Gameface"},
                     {"btn-main.disabled", true},
                     {"ico-busy.hidden", false},
                     {"btn-main.cls", "btn is-busy main-cta primary"}},
                    "status during a check");
      }

      // A second click while busy starts nothing.
      ASSERT_TRUE(driver.js("document.getElementById('btn-main').click();"));
      // Answering with the base status ends every case on the up-to-date page.
      ASSERT_TRUE(commands.release(c.command, resolve_with(base_status()))) << c.what;
      ASSERT_TRUE(main_button_enabled(driver)) << c.what;
      // Still only one new call: the click during the busy state started nothing.
      EXPECT_EQ(commands.calls().size(), before + 1) << c.what;
      // After each case the busy icon is gone, the label is "Актуально" and the class is secondary
      // again.
      Expect after = {{"ico-busy.hidden", true},
                      {"main-label.text", "Актуально"},
                      {"btn-main.cls", "btn main-cta secondary"}};
      // Every control in kBusyControls is expected enabled afterwards, including the settings and
      // back buttons, which were never disabled.
      for (const auto& [key, value] : kBusyControls) {
        after.push_back({key, false});
      }
      expect_page(driver, after, std::string(c.what) + ", done");
    }
  });
}

// Replaces the bell's playing with a count of its rings.
constexpr const char* kCountRings =
    "window.rings = 0; HTMLMediaElement.prototype.play = function () {"
    " window.rings++; return Promise.resolve(); };";

// The first check is held so that events can be shown arriving while it runs, before and after the
// page has any status.
TEST(PageScript, EventsAreHeardWhileTheFirstCheckRuns) {
  ScriptedCommands commands;
  // Holds the first check, so the page stays in its first busy state.
  commands.script("get_status", {hold()});
  run_page(commands, [&](AppDriver& driver) {
    // The first check has started, so the script below runs after the page's own start-up.
    ASSERT_TRUE(test::wait_for([&] { return commands.held() == 1; }));
    // Each play now adds a ring instead of making a sound.
    ASSERT_TRUE(driver.js(kCountRings));
    // The subscriptions are made while the check runs; until then an event reaches no one.
    ASSERT_TRUE(test::wait_for([&] {
      (void)driver.app().emit("play-bell", nullptr);
      // A ring shows that the listener for the bell is in place.
      Result<json> rung = driver.js("return window.rings > 0;");
      return rung && *rung == true;
    })) << "the bell while the first check runs";
    // Clears the rings that the polling caused, so the next wait counts from zero.
    ASSERT_TRUE(driver.js("window.rings = 0;"));

    // A stream event before any status is ignored; the bell after it shows it was handled.
    ASSERT_TRUE(driver.app().emit("stream", stream(true, 1, 100, 0, json{"Донат"})));
    // The bell is sent after the stream event; by the time the ring is counted, the stream event
    // before it has been handled.
    ASSERT_TRUE(driver.app().emit("play-bell", nullptr));
    // Exactly one ring, so the counter holds only the bell just sent.
    ASSERT_TRUE(driver.wait_until("return window.rings === 1;"));
    // The stream event changed neither the stream line nor the presence line, because no status
    // was there to fold it into.
    expect_page(driver, {{"stream-line.text", "—"}, {"account-sub.hidden", true}},
                "stream before a status");

    // A status renders at once; the busy state stays until the check ends.
    ASSERT_TRUE(driver.app().emit("status", status_with({{"state", "update"},
                                                         {"needsUpdate", true},
                                                         {"installedModVersion", "0.2.9"},
                                                         {"latestVersion", "0.3.1"}})));
    // The label of the status event shows while the check is still held.
    ASSERT_TRUE(page_says(driver, "main-label", "Оновити мод до 0.3.1"));
    // The status's rows are drawn, while the button stays disabled and busy until the check ends.
    expect_page(driver,
                {{"mod-line.text", "0.3.1 · 1.2 МБ"},
                 {"mod-installed.text", "у грі 0.2.9"},
                 {"account-line.text", "Striker · EU"},
                 {"btn-main.disabled", true},
                 {"ico-busy.hidden", false}},
                "status during the first check");
    // Now that there is a status, a stream event folds into it.
    ASSERT_TRUE(driver.app().emit("stream", stream(false, 2, nullptr, 0, json{"A", "B"})));
    // 2 widgets with no alarm read "2 віджети в ефірі · все ок".
    ASSERT_TRUE(page_says(driver, "stream-line", "2 віджети в ефірі · все ок"));

    // The check's own answer renders when it comes.
    ASSERT_TRUE(commands.release("get_status", resolve_with(base_status())));
    // The check's answer replaces the label drawn from the event.
    ASSERT_TRUE(page_says(driver, "main-label", "Актуально"));
    ASSERT_TRUE(main_button_enabled(driver));
    // The answer replaces the earlier status and the stream folded into it: the stream line goes
    // back to "перевіряю…", the mod note is gone, and the status line is hidden.
    expect_page(driver,
                {{"mod-line.text", "0.3.0 · 1.2 МБ"},
                 {"mod-installed.hidden", true},
                 {"stream-line.text", "перевіряю…"},
                 {"ico-busy.hidden", true},
                 {"ico-check.hidden", false},
                 {"status.hidden", true}},
                "the first check's answer");
    // Still one check: neither the events nor the answer started another.
    EXPECT_EQ(commands.count("get_status"), 1u);
  });
}

// Shows that a rejected call puts its message on the status line and redraws the last status
// beneath it.
TEST(PageScript, FailedCallShowsItsErrorOverTheLastStatus) {
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  // The switch call and the install call are both rejected with a message.
  commands.script("set_autostart", {reject_with("Не вдалося змінити автозапуск.")});
  commands.script("install_update", {reject_with("Сайт відповів 404 Not Found.")});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    // A failing switch goes back to where it was; the error stays on the status line.
    ASSERT_TRUE(driver.js("document.getElementById('autostart').click();"));
    // The rejection's message is what the status line shows.
    ASSERT_TRUE(page_says(driver, "status", "Не вдалося змінити автозапуск."));
    ASSERT_TRUE(main_button_enabled(driver));
    // autostart was off in the base status, so the click asked for enabled true.
    EXPECT_EQ(commands.calls().back().payload, json({{"enabled", true}}));
    // The switch is back off, the line has the plain class, and the up-to-date button is drawn
    // again from the last status.
    expect_page(driver,
                {{"autostart.checked", false},
                 {"status.cls", "status"},
                 {"status.hidden", false},
                 {"main-label.text", "Актуально"},
                 {"ico-check.hidden", false}},
                "failed switch");

    // A failed install renders the last status again under the error.
    ASSERT_TRUE(driver.app().emit(
        "status",
        status_with({{"state", "update"}, {"needsUpdate", true}, {"gameRunning", true}})));
    // The game-running warning is on the status line before the install is tried.
    expect_page(driver, {{"status.cls", "is-warn status"}}, "game running");
    // The main button starts install_update, which is scripted to be rejected.
    ASSERT_TRUE(driver.js("document.getElementById('btn-main').click();"));
    ASSERT_TRUE(page_says(driver, "status", "Сайт відповів 404 Not Found."));
    ASSERT_TRUE(main_button_enabled(driver));
    // The error's plain class replaces the warning, and the label comes from the last status: its
    // latestVersion of 0.3.0 gives "Оновити мод до 0.3.0".
    expect_page(driver,
                {{"status.cls", "status"},
                 {"main-label.text", "Оновити мод до 0.3.0"},
                 {"ico-download.hidden", false},
                 {"ico-busy.hidden", true}},
                "failed install");

    // A switch that succeeds shows the status that it replies with.
    commands.script("set_start_in_tray", {resolve_with(status_with({{"startInTray", true}}))});
    // set_start_in_tray is scripted just before the click, so the click's reply is the status with
    // startInTray true.
    ASSERT_TRUE(driver.js("document.getElementById('start-in-tray').click();"));
    // The switch's reply is drawn as the new status.
    ASSERT_TRUE(page_says(driver, "main-label", "Актуально"));
    ASSERT_TRUE(main_button_enabled(driver));
    // The successful call leaves no error, so the status line is hidden again.
    expect_page(driver, {{"start-in-tray.checked", true}, {"status.hidden", true}},
                "switch that succeeds");
  });
}

// A rejected first check leaves no status: the page shows the error and leaves the main button
// free to check again.
TEST(PageScript, FailedFirstCheckLeavesTheButtonToCheckAgain) {
  ScriptedCommands commands;
  // The first call is rejected and the second answers; the second call is the check the click
  // starts below.
  commands.script("get_status", {reject_with("Сайт відповів 500 Internal Server Error."),
                                 resolve_with(base_status())});
  // The switch is rejected while the page has no status to redraw.
  commands.script("set_stream_alerts", {reject_with("Не вдалося зберегти налаштування.")});
  run_page(commands, [&](AppDriver& driver) {
    // The first check's rejection shows on the status line.
    ASSERT_TRUE(page_says(driver, "status", "Сайт відповів 500 Internal Server Error."));
    ASSERT_TRUE(main_button_enabled(driver));
    // No status was ever drawn, so the label keeps the busy text "Перевіряю…" but no icon shows
    // and data-cmd is empty.
    expect_page(driver,
                {{"main-label.text", "Перевіряю…"},
                 {"ico-busy.hidden", true},
                 {"ico-check.hidden", true},
                 {"ico-download.hidden", true},
                 {"btn-main.cmd", ""}},
                "after the failed check");

    // Without a last status the failing switch is put back by hand.
    ASSERT_TRUE(driver.js("document.getElementById('stream-alerts').click();"));
    // The switch's rejection replaces the first error on the status line.
    ASSERT_TRUE(page_says(driver, "status", "Не вдалося зберегти налаштування."));
    ASSERT_TRUE(main_button_enabled(driver));
    // The switch is back where it was before the click.
    expect_page(driver, {{"stream-alerts.checked", false}}, "failed switch without a status");

    // The page has subscribed even though its first check failed (the bell shows it); a stream
    // event before any status changes nothing.
    ASSERT_TRUE(driver.js(kCountRings));
    // The bell is sent until it rings, which shows that the listeners were added despite the
    // failed check.
    ASSERT_TRUE(test::wait_for([&] {
      (void)driver.app().emit("play-bell", nullptr);
      Result<json> rung = driver.js("return window.rings > 0;");
      return rung && *rung == true;
    }));
    // A stream event with no status to fold into.
    ASSERT_TRUE(driver.app().emit("stream", stream(true, 1, 100, 0, json{"Донат"})));
    // Neither the stream line nor the presence line changed.
    expect_page(driver, {{"stream-line.text", "—"}, {"account-sub.hidden", true}},
                "stream before a status");

    // The main button has no command yet: it checks.
    ASSERT_TRUE(driver.js("document.getElementById('btn-main').click();"));
    // The second check answers, so the up-to-date label shows.
    ASSERT_TRUE(page_says(driver, "main-label", "Актуально"));
    // Two checks: the rejected first one and the one the click started.
    EXPECT_EQ(commands.count("get_status"), 2u);
    // With a status at last, the stream line waits for its stream, and the error is gone.
    expect_page(driver, {{"stream-line.text", "перевіряю…"}, {"status.hidden", true}},
                "after the second check");
  });
}

// Shows the binding flow: focus checks the status only after the binding page has opened, once per
// activation, and stops once the account is linked.
TEST(PageScript, PendingBindingIsCheckedAgainOnFocusUntilLinked) {
  // An unlinked account that the mod has never reached.
  const json unlinked = status_with({{"accountState", "unlinked"}, {"modSeenSec", nullptr}});
  // The hint the page shows once the binding page has opened.
  const std::string hint =
      "На сторінці, що відкрилась, натисніть «Привʼязати», потім поверніться сюди.";
  // One activation of the window brings several focus events.
  const std::string focus =
      "for (let i = 0; i < 3; ++i) window.dispatchEvent(new FocusEvent('focus'));";
  // Every check answers with the unlinked status until it is rescripted.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(unlinked)});
  // The first open is rejected and the second succeeds with no payload.
  commands.script("open_bind",
                  {reject_with("Не вдалося відкрити браузер."), resolve_with(nullptr)});
  run_page(commands, [&](AppDriver& driver) {
    // The first check's answer has been drawn.
    ASSERT_TRUE(page_says(driver, "account-line", "Striker: не привʼязано"));
    ASSERT_TRUE(main_button_enabled(driver));
    // Nothing is pending yet: focus checks nothing.
    ASSERT_TRUE(driver.js(focus));
    ASSERT_TRUE(driver.js("document.getElementById('btn-link').click();"));
    // The failed open's message shows, with nothing pending.
    ASSERT_TRUE(page_says(driver, "status", "Не вдалося відкрити браузер."));
    // A failed open leaves the up-to-date button as it was.
    expect_page(driver, {{"status.cls", "status"}, {"main-label.text", "Актуально"}},
                "failed bind");
    // Focus after the failed open.
    ASSERT_TRUE(driver.js(focus));
    // Still the first check alone: focus before an open that succeeded checks nothing.
    EXPECT_EQ(commands.count("get_status"), 1u) << "focus without a pending binding";

    // The binding page opened: the hint shows at once, with no busy state.
    ASSERT_TRUE(driver.js("document.getElementById('btn-link').click();"));
    // The hint shows as soon as the open succeeds.
    ASSERT_TRUE(page_says(driver, "status", hint));
    // The hint has the warning class, and the main button stays enabled: opening does not make the
    // page busy.
    expect_page(driver, {{"status.cls", "is-warn status"}, {"btn-main.disabled", false}},
                "bind hint");
    // Two opens: the rejected one and the one that succeeded.
    EXPECT_EQ(commands.count("open_bind"), 2u);

    // Back in the window: one check per activation; still unlinked, so the hint stays.
    commands.script("get_status", {resolve_with(unlinked, 300ms)});
    // The 300 ms delay keeps the check running while all three focus events arrive. A count of 2
    // afterwards therefore shows that the later events of the same activation did not start checks
    // of their own.
    ASSERT_TRUE(driver.js(focus));
    // Waits until the delayed check has answered.
    ASSERT_TRUE(main_button_enabled(driver));
    EXPECT_EQ(commands.count("get_status"), 2u);
    // Still unlinked, so the hint stays on the status line.
    expect_page(driver, {{"status.text", hint}}, "still unlinked");

    // The next activation finds the account linked, which ends the checks.
    commands.script("get_status", {resolve_with(base_status())});
    // This activation's check finds the account linked.
    ASSERT_TRUE(driver.js(focus));
    ASSERT_TRUE(page_says(driver, "account-line", "Striker · EU"));
    ASSERT_TRUE(main_button_enabled(driver));
    // One more check, the third in all.
    EXPECT_EQ(commands.count("get_status"), 3u);
    // Linked, so the hint is gone.
    expect_page(driver, {{"status.hidden", true}}, "linked");
    ASSERT_TRUE(driver.js(focus));
    ASSERT_TRUE(driver.js(focus));
    // Still three: once the account is linked, focus no longer checks.
    EXPECT_EQ(commands.count("get_status"), 3u) << "focus after the account was linked";
  });
}

// Shows that a stream event redraws only the stream line and the presence line, and leaves every
// other row as the last status left it.
TEST(PageScript, StreamEventRendersOnlyTheStreamAndThePresence) {
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    // 100000 s is about 27.8 hours, which floors to "27 год"; above the 600-second limit, so the
    // mod counts as not on link.
    ASSERT_TRUE(driver.app().emit("status", status_with({{"modSeenSec", 100000}})));
    expect_page(driver, {{"account-sub.text", "мод не на звʼязку · 27 год тому"}}, "status");
    // Marks on the rows that a stream event must not touch.
    ASSERT_TRUE(
        driver.js("document.getElementById('main-label').textContent = 'mark';"
                  "document.getElementById('mod-line').textContent = 'mark';"));
    // Sends the stream again until the stream line leaves "перевіряю…", the text of a status with
    // no stream.
    ASSERT_TRUE(test::wait_for([&] {
      (void)driver.app().emit("stream", stream(false, 2, nullptr, 0, json{"A", "B"}));
      // The script fails or is false until the stream has been drawn; either way the polling goes
      // on.
      Result<json> shown =
          driver.js("return document.getElementById('stream-line').textContent !== 'перевіряю…';");
      return shown && *shown == true;
    }));
    // The stream's modSeenSec of 0 wins over the status's 100000, so the presence line turns to
    // "щойно" with is-ok. The two marked rows are untouched.
    expect_page(driver,
                {{"stream-line.text", "2 віджети в ефірі · все ок"},
                 {"account-sub.text", "мод на звʼязку · щойно"},
                 {"account-sub.cls", "account-sub is-ok"},
                 {"main-label.text", "mark"},
                 {"mod-line.text", "mark"}},
                "stream event");
    // An event without a payload changes nothing.
    ASSERT_TRUE(driver.app().emit("stream", nullptr));
    // Both event kinds are sent with no payload.
    ASSERT_TRUE(driver.app().emit("status", nullptr));
    // Nothing was redrawn, so the marks and the stream line stay.
    expect_page(driver,
                {{"stream-line.text", "2 віджети в ефірі · все ок"}, {"main-label.text", "mark"}},
                "events without a payload");
    // The stream stays with the status it was folded into: a later check starts from its own.
    ASSERT_TRUE(driver.js("document.getElementById('btn-main').click();"));
    // The click's check answers with the base status, whose stream is null.
    ASSERT_TRUE(page_says(driver, "main-label", "Актуально"));
    // The new status comes without the earlier stream, so the stream line waits again.
    expect_page(driver, {{"stream-line.text", "перевіряю…"}}, "next status");
  });
}

// Shows that the bell's audio element is made only on the first ring, is reused for every ring
// after, and is rewound before each play.
TEST(PageScript, BellIsMadeOnceAndRingsFromItsStart) {
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    // The stub keeps each element it plays, notes its path, volume and position, moves the
    // position on as if playback had gone on, and refuses playback the way a browser may.
    ASSERT_TRUE(driver.js(R"(
      window.bells = [];
      HTMLMediaElement.prototype.play = function () {
        window.bells.push(this);
        window.rings = (window.rings || []).concat(
            [[new URL(this.src).pathname, this.volume, this.currentTime]]);
        this.currentTime = 1;  // as if it had played on
        return Promise.reject(new DOMException('not allowed', 'NotAllowedError'));
      };)"));
    // Counts the .wav files the page has fetched so far.
    Result<json> before = driver.js(
        "return performance.getEntriesByType('resource').filter((e) => "
        "e.name.endsWith('.wav')).length;");
    ASSERT_TRUE(before);
    // No bell has been fetched before the first ring.
    EXPECT_EQ(*before, 0) << "the bell is fetched only when it first rings";
    ASSERT_TRUE(driver.app().emit("play-bell", nullptr));
    // A ring with a payload rings the same way; its payload is ignored.
    ASSERT_TRUE(driver.app().emit("play-bell", json{{"ignored", true}}));
    // Both rings have reached the stub.
    ASSERT_TRUE(driver.wait_until("return window.bells.length === 2;"));
    // The same element played both times, so the bell is made once.
    Result<json> rung = driver.js(
        "return {same: window.bells[0] === window.bells[1],"
        " rings: window.rings};");
    ASSERT_TRUE(rung) << rung.error();
    EXPECT_EQ((*rung)["same"], true);
    // Both rings start at position 0 even though the stub moved it to 1 after the first, so the
    // page rewinds before each play. The volume is 0.35 both times.
    EXPECT_EQ((*rung)["rings"], json({{"/sounds/reminder-bell.wav", 0.35, 0},
                                      {"/sounds/reminder-bell.wav", 0.35, 0}}));
    // A refused play is ignored: the page goes on.
    expect_page(driver, {{"status.hidden", true}, {"main-label.text", "Актуально"}}, "bell");
  });
}

// Walks the settings view through its button, the keyboard and the back button, then shows that a
// rejected cabinet open leaves the page as it was.
TEST(PageScript, SettingsViewOpensAndClosesAndTheCabinetFailsQuietly) {
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  commands.script("open_cabinet", {reject_with("Не вдалося відкрити браузер.")});
  run_page(commands, [&](AppDriver& driver) {
    ASSERT_TRUE(page_says(driver, "main-label", "Актуально"));
    // The expected states of the two views; every step ends in one of them.
    const Expect settings = {{"settings-view.hidden", false}, {"main-view.hidden", true}};
    const Expect main = {{"settings-view.hidden", true}, {"main-view.hidden", false}};
    // expect refers to settings or main, which outlive this array.
    const struct {
      const char* what;
      const char* script;
      const Expect& expect;
    } steps[] = {
        {"settings button", "document.getElementById('btn-settings').click();", settings},
        {"other keys", "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter'}));",
         settings},
        {"Escape", "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));", main},
        {"Escape on the main view",
         "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));", main},
        {"settings button again", "document.getElementById('btn-settings').click();", settings},
        {"settings button closes", "document.getElementById('btn-settings').click();", main},
        {"settings button opens", "document.getElementById('btn-settings').click();", settings},
        {"back button", "document.getElementById('btn-back').click();", main},
    };
    // The steps run in order, so each one starts from the view the step before left. The second
    // Escape shows that Escape on the main view stays there.
    for (const auto& step : steps) {
      ASSERT_TRUE(driver.js(step.script)) << step.what;
      expect_page(driver, step.expect, step.what);
    }
    // The cabinet button is pressed after the settings view has been opened.
    ASSERT_TRUE(
        driver.js("document.getElementById('btn-settings').click();"
                  "document.getElementById('btn-cabinet').click();"));
    // The click reached the handler, which rejects it.
    ASSERT_TRUE(test::wait_for([&] { return commands.count("open_cabinet") == 1; }));
    // A 200 ms pause so that a late error render would have happened before the page is read.
    ASSERT_TRUE(driver.js("await new Promise((r) => setTimeout(r, 200));"));
    // The rejection left no error on the status line and no busy state.
    expect_page(driver, {{"status.hidden", true}, {"btn-main.disabled", false}}, "cabinet failed");
  });
}

// Shows that without the bridge the first check fails with a TypeError on the status line, and the
// page stays usable.
TEST(PageScript, WithoutTheBridgeTheFirstCheckFailsOnTheStatusLine) {
  // The bridge lives only in the window's top frame: the real page in a frame has none.
  const config::PageAssets builtin = builtin_page_assets();
  // A page server of the test's own, filled with every file of the built-in page.
  test::TestPage page;
  // Each file's bytes are copied into a string unchanged.
  for (const config::PageFile& file : builtin.files()) {
    page.add(std::string(file.path),
             std::string(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
  }
  // The real page is served again as /page.html, so the frame can load it.
  const auto real = builtin.get("/index.html");
  ASSERT_TRUE(real);
  page.add("/page.html", std::string(reinterpret_cast<const char*>(real->data()), real->size()));
  // The outer /index.html holds only a frame of the window's size, 480 by 400.
  page.add("/index.html",
           "<!doctype html><html><head><meta charset=\"utf-8\"><title>Frame</title></head>"
           "<body><iframe src=\"./page.html\" width=\"480\" height=\"400\"></iframe></body>"
           "</html>");
  // The handler is scripted but never reached: the test expects no call.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  // Runs with the frame page's assets instead of the built-in ones.
  run_page(
      commands,
      [&](AppDriver& driver) {
        // A JavaScript expression for the frame's document, used by both the waits and read_dom.
        const std::string frame = "document.querySelector('iframe').contentDocument";
        // Waits until the frame has loaded and its status line holds text, the failed first
        // check's message.
        ASSERT_TRUE(driver.wait_until("const doc = " + frame +
                                      "; return doc !== null && doc.readyState === 'complete' &&"
                                      " doc.getElementById('status').textContent !== '';"));
        // Reads the frame's DOM through the frame's document, not the window's.
        Result<json> dom = read_dom(driver, frame);
        ASSERT_TRUE(dom) << dom.error();
        const std::string error = (*dom)["status"]["text"];
        // Calling the missing bridge throws a TypeError, and its message is what the page shows.
        EXPECT_TRUE(error.starts_with("TypeError")) << error;
        // The page stays usable: the label keeps its busy text, but the button is enabled, no busy
        // icon shows, and the account line shows "—" for lack of a status.
        expect_dom(*dom,
                   {{"status.hidden", false},
                    {"status.cls", "status"},
                    {"main-label.text", "Перевіряю…"},
                    {"btn-main.disabled", false},
                    {"ico-busy.hidden", true},
                    {"account-line.text", "—"}},
                   "no bridge");
        // No call ever reached the command handler.
        EXPECT_EQ(commands.calls().size(), 0u);
        // Every later call fails the same way, and the page stays usable.
        ASSERT_TRUE(driver.js(frame + ".getElementById('status').textContent = '';" + frame +
                              ".getElementById('btn-main').click();"));
        // After the status line is cleared, a click fails the same way and shows a TypeError
        // again.
        ASSERT_TRUE(driver.wait_until("return " + frame +
                                      ".getElementById('status').textContent.startsWith("
                                      "'TypeError');"));
      },
      page.assets());
}

// The six states a person looks at, each within the window: nothing drawn outside it, no text
// cut off, and the cards, the status line and the main button apart from each other.
TEST(PageScript, ScreenshotsOfSixStates) {
  // An unlinked account that the mod has never reached, for the bind-hint state.
  const json unlinked = status_with({{"accountState", "unlinked"}, {"modSeenSec", nullptr}});
  // Each state is a status, an optional script, and a ready condition; the condition defaults to
  // true for states drawn at once.
  const struct {
    const char* name;
    json status;
    const char* script;  // run after the status is shown
    // The ready condition waits for a change that the script causes but does not wait for itself.
    const char* ready = "return true;";
  } states[] = {
      {"page-up-to-date",
       status_with({{"stream", stream(false, 2, nullptr, 20, json{"Донат", "Ціль"})}}), ""},
      {"page-mod-update",
       status_with({{"state", "update"},
                    {"needsUpdate", true},
                    {"installedModVersion", "0.2.9"},
                    {"latestVersion", "0.3.1"},
                    {"gamefaceNeeded", true},
                    {"gamefaceVersion", "1.1.0"}}),
       ""},
      {"page-app-update", status_with({{"needsAppUpdate", true}, {"latestAppVersion", "0.4.0"}}),
       ""},
      {"page-unlinked-bind-hint", unlinked, "document.getElementById('btn-link').click();",
       "return !document.getElementById('status').hidden;"},
      {"page-stream-alarm",
       status_with(
           {{"stream", stream(true, 1, 150, 700, json{"Головний віджет"})}, {"modSeenSec", 700}}),
       ""},
      {"page-settings", status_with({{"startInTray", true}}),
       "document.getElementById('btn-settings').click();"},
  };
  // The first check's answer; every state is then sent as an event.
  ScriptedCommands commands;
  commands.script("get_status", {resolve_with(base_status())});
  // The bind open succeeds, so the bind-hint state shows its hint.
  commands.script("open_bind", {resolve_with(nullptr)});
  run_subscribed_page(commands, [&](AppDriver& driver) {
    for (const auto& state : states) {
      // Closes the settings view a previous state may have left open; on the main view the click
      // changes nothing.
      ASSERT_TRUE(driver.js("document.getElementById('btn-back').click();"));
      ASSERT_TRUE(driver.app().emit("status", state.status)) << state.name;
      // An empty script runs nothing.
      ASSERT_TRUE(driver.js(state.script)) << state.name;
      // Waits for the state's ready condition before measuring.
      ASSERT_TRUE(driver.wait_until(state.ready)) << state.name;
      // outside lists every drawn element that reaches past the window's edges. cut lists every
      // element with hidden overflow-x whose text is wider than its box. overlapping counts the
      // drawn children of the visible view whose top lies above the bottom of the child before it:
      // boxes.slice(1) at index i is compared with boxes[i], the box before it.
      Result<json> layout = driver.js(R"(
        await document.fonts.ready;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        // The buttons fade between their looks; the picture shows where they end.
        await Promise.all(document.getAnimations().map((a) => a.finished));
        const drawn = (el) => getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
        const name = (el) => el.tagName.toLowerCase() + (el.id ? '#' + el.id : '');
        const all = [...document.body.querySelectorAll('*')].filter(drawn);
        const outside = all.filter((el) => {
          const r = el.getBoundingClientRect();
          return r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
        }).map(name);
        const cut = all.filter((el) => el.scrollWidth > el.clientWidth && el.clientWidth > 0 &&
                                       getComputedStyle(el).overflowX === 'hidden').map(name);
        const view = document.querySelector('.wrap:not([hidden])');
        const boxes = [...view.children].filter(drawn).map((el) => el.getBoundingClientRect());
        const overlapping = boxes.slice(1).filter((box, i) => box.top < boxes[i].bottom).length;
        return {outside, cut, overlapping,
                scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight]};)");
      ASSERT_TRUE(layout) << state.name << ": " << layout.error();
      EXPECT_EQ((*layout)["outside"], json::array()) << state.name;
      EXPECT_EQ((*layout)["cut"], json::array()) << state.name;
      EXPECT_EQ((*layout)["overlapping"], 0) << state.name;
      // The page may not scroll: its extent is the window's size.
      EXPECT_EQ((*layout)["scroll"], json({480, 400})) << state.name;
      // The picture is taken after the checks, named after the state.
      Result<std::pair<int, int>> size = driver.save_screenshot(std::string(state.name) + ".png");
      ASSERT_TRUE(size) << state.name << ": " << size.error();
      // The picture has the window's size, 480 by 400.
      EXPECT_EQ(*size, std::make_pair(480, 400)) << state.name;
    }
  });
}

}  // namespace
}  // namespace murv::page
