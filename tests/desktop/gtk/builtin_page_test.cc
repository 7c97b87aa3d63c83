// The application's real page served by the framework: every file it refers to comes from the
// table, the page script's hash source is the hash of the script that is served, the script runs
// under the policy and reaches the application, and the page's bell plays to its end.

#include <glib.h>
#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "desktop/application.h"
#include "desktop/command.h"
#include "page/builtin_page_assets.h"
#include "tests/desktop/app_driver.h"
#include "tests/desktop/test_app.h"
#include "tests/desktop/test_page.h"

namespace murv::desktop {
namespace {

using nlohmann::json;
using test::AppDriver;

// The application around its real page, loaded once the document is complete.
class RealApp : public test::TestApp {
 public:
  // Hands TestApp the framework's own asset table and a page script that counts the page as ready
  // only at /index.html with readyState 'complete', so no check runs on a half-parsed document or
  // on another path.
  RealApp()
      : TestApp(page::builtin_page_assets(),
                "return location.pathname === '/index.html' && document.readyState === "
                "'complete';") {}
};

// Checks both directions: every reference the page makes is a same-origin file of the table served
// with status 200, and the table holds no file the page never refers to.
TEST(BuiltinPage, EveryReferenceOfThePageIsAFileOfTheTable) {
  const config::PageAssets assets = page::builtin_page_assets();
  std::set<std::string> files;
  // The set drops repeated paths, so the count below and the equality at the end compare distinct
  // paths only.
  for (const config::PageFile& file : assets.files()) {
    files.emplace(file.path);
  }
  // Pins the number of distinct paths; adding a file to the table or dropping one fails here until
  // this count changes with it.
  EXPECT_EQ(files.size(), 10u);
  // The page script keys each reference by origin plus path, so one file named twice, or with
  // another query or fragment, gives one entry; url() values in the style sheet resolve against
  // the style sheet's own URL, and quoted './' strings in main.js against the document, as the
  // browser would.
  RealApp().run_on_page([&files](AppDriver& driver) {
    // The references of the document, of its style sheet and of its script, as the page resolves
    // them, with the status and origin of each.
    Result<json> references = driver.js(R"(
      const found = new Map();
      const add = (reference, base) => {
        const url = new URL(reference, base);
        found.set(url.origin + ' ' + url.pathname, url.href);
      };
      document.querySelectorAll('[href], [src]').forEach((element) =>
        add(element.getAttribute('href') || element.getAttribute('src'), document.baseURI));
      const styles = new URL('./styles.css', document.baseURI);
      const css = await (await fetch(styles)).text();
      for (const match of css.matchAll(/url\(\s*["']?([^"')]+)["']?\s*\)/g)) add(match[1], styles);
      const script = await (await fetch('./main.js')).text();
      for (const match of script.matchAll(/["'](\.\/[^"'\s]+)["']/g)) add(match[1], document.baseURI);
      const result = [];
      for (const href of found.values()) {
        const url = new URL(href);
        result.push([url.origin === location.origin, url.pathname, (await fetch(href)).status]);
      }
      return result;)");
    ASSERT_TRUE(references) << references.error();
    // The document never refers to itself, so its path is seeded here; without it the final
    // equality would fail even on a correct table.
    std::set<std::string> referenced = {"/index.html"};
    for (const json& reference : *references) {
      // Each entry is [same origin, path, status], in that order, as the page script pushes it.
      const std::string path = reference[1];
      EXPECT_EQ(reference[0], true) << path << " is not on the app origin";
      EXPECT_EQ(reference[2], 200) << path;
      // A path that is served but absent from the table would mean the page depends on a file
      // reached some other way.
      EXPECT_TRUE(files.contains(path)) << path << " is not a file of the table";
      referenced.insert(path);
    }
    // ...and the page needs every file of the table.
    EXPECT_EQ(referenced, files);
  });
}

// Proves the policy's script hash matches the bytes actually served, and that the script is really
// allowed to run by watching it reach the application.
TEST(BuiltinPage, ScriptHashSourceIsTheHashOfTheServedScriptAndTheScriptRuns) {
  const config::PageAssets assets = page::builtin_page_assets();
  const std::string hash = assets.script_hash_source();
  EXPECT_EQ(hash.size(), 53u);
  RealApp().run_on_page([&hash](AppDriver& driver) {
    // Each byte becomes one char code before btoa, so the exact bytes cross to C++ unchanged;
    // reading the script as text would decode UTF-8 and could change what gets hashed.
    Result<json> served = driver.js(
        "const bytes = new Uint8Array(await (await fetch('./main.js')).arrayBuffer());"
        " let text = ''; for (const b of bytes) text += String.fromCharCode(b); return "
        "btoa(text);");
    ASSERT_TRUE(served) << served.error();
    gsize length = 0;
    // g_base64_decode allocates the buffer and reports its size through length; g_free releases it
    // once the bytes are copied into a std::string.
    guchar* bytes = g_base64_decode(served->get<std::string>().c_str(), &length);
    // Built with the explicit length, so a NUL byte in the script would not cut it short.
    const std::string script(reinterpret_cast<const char*>(bytes), length);
    g_free(bytes);
    EXPECT_EQ(test::TestPage::hash_source(script), hash);

    // The policy arrives as a response header of the document, so the page fetches index.html
    // again to read it.
    Result<json> policy =
        driver.js("return (await fetch('./index.html')).headers.get('content-security-policy');");
    ASSERT_TRUE(policy);
    // ends_with makes script-src the last directive and allows only 'self' plus exactly this one
    // hash, with nothing after it.
    EXPECT_TRUE(policy->get<std::string>().ends_with("; script-src 'self' " + hash)) << *policy;

    // The page script ran and called the application: without a shell there is no get_status.
    EXPECT_TRUE(
        driver.wait_until("return document.getElementById('status').textContent === 'Command "
                          "get_status not found';"));
  });
}

// The promise settles on the first of three outcomes, ended, a media error or a refused play(), so
// a refusal reports its error name, such as NotAllowedError, instead of hanging the test.
TEST(BuiltinPage, BellPlaysToItsEndFromThePageOrigin) {
  RealApp().run_on_page([](AppDriver& driver) {
    // The bell as the page plays it: its own file from the app origin, at its volume, started by
    // script without a user gesture.
    Result<json> outcome = driver.js(R"(
      const bell = new Audio('./sounds/reminder-bell.wav');
      bell.volume = 0.35;
      return await new Promise((resolve) => {
        bell.addEventListener('ended', () => resolve('ended ' + new URL(bell.src).pathname));
        bell.addEventListener('error', () => resolve('error ' + bell.error.code));
        bell.play().catch((e) => resolve('refused ' + e.name));
      });)");
    ASSERT_TRUE(outcome) << outcome.error();
    // Only a playback that ran to its end from the expected path passes; an error code or a
    // refusal shows up in the failure message.
    EXPECT_EQ(*outcome, "ended /sounds/reminder-bell.wav");
  });
}

// Saves what the window `main` shows as build/artifacts/<name>.png, for a person to look at.
void save_snapshot(const AppDriver& driver, const std::string& name) {
  // The pair is what the driver returns on success; only success is checked, and EXPECT keeps a
  // failed save from ending the test.
  const Result<std::pair<int, int>> shot = driver.save_screenshot(name + ".png");
  EXPECT_TRUE(shot) << name << ": " << shot.error();
}

TEST(BuiltinPage, ScreenshotOfTheRealPageIsKeptAsAnArtefact) {
  RealApp().run_on_page([](AppDriver& driver) {
    // Waits for fonts to finish loading so the picture shows the final faces, not a fallback font.
    ASSERT_TRUE(driver.wait_until("return document.fonts.status === 'loaded';"));
    save_snapshot(driver, "desktop-main-page");
  });
}

// The layout of the page in the 480 x 400 window.

// Page helpers for the layout checks, put in front of each check's own script: whether an element
// is drawn at all, and the elements that are drawn outside the window.
constexpr const char* LAYOUT_HELPERS = R"(
  const byId = (id) => document.getElementById(id);
  const drawn = (el) => getComputedStyle(el).display !== 'none' && el.getClientRects().length > 0;
  const name = (el) => el.tagName.toLowerCase() + (el.id ? '#' + el.id : '') +
      [...el.classList].map((c) => '.' + c).join('');
  const outsideWindow = () => [...document.body.querySelectorAll('*')].filter(drawn).filter((el) => {
    const r = el.getBoundingClientRect();
    return r.left < 0 || r.top < 0 || r.right > innerWidth || r.bottom > innerHeight;
  }).map(name);
  const frame = () => ({
    window: [innerWidth, innerHeight],
    document: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
    body: [document.body.scrollWidth, document.body.scrollHeight],
    outside: outsideWindow(),
  });
  const settle = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
)";

// The helpers are declared in the same script body ahead of the check, so every check can call
// byId, drawn, frame and settle; settle waits two animation frames so the changes made just before
// it are laid out.
Result<json> page_js(const AppDriver& driver, const std::string& body) {
  return driver.js(LAYOUT_HELPERS + body);
}

// Neither the document nor the body scrolls or reaches past the window, and nothing drawn lies
// outside it.
void expect_fits_the_window(const json& frame, const std::string& where) {
  // The window size must be exactly 480 x 400, or the other bounds would be checked against the
  // wrong frame.
  EXPECT_EQ(frame["window"], json({480, 400})) << where;
  // A scroll width or height above the window means the document itself would scroll.
  EXPECT_LE(frame["document"][0], 480) << where;
  EXPECT_LE(frame["document"][1], 400) << where;
  EXPECT_LE(frame["body"][0], 480) << where;
  EXPECT_LE(frame["body"][1], 400) << where;
  // outside lists the names of drawn elements that cross an edge, so a failure names each one.
  EXPECT_EQ(frame["outside"], json::array()) << where;
}

// Without a shell get_status is unknown, so this status text shows the page's first check has
// finished and its layout has settled into the state after it.
bool wait_for_first_check(const AppDriver& driver) {
  return driver.wait_until(
      "return document.getElementById('status').textContent === 'Command get_status not found';");
}

TEST(BuiltinPageLayout, MarkupShowsTheMainViewAloneWithinTheWindow) {
  RealApp().run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(wait_for_first_check(driver));
    // Fonts are awaited before settling, since swapping in a loaded face can change text widths
    // and heights.
    Result<json> page = page_js(driver, R"(
      await document.fonts.ready;
      await settle();
      return {
        frame: frame(),
        views: [drawn(byId('main-view')), drawn(byId('settings-view'))],
        hiddenButDrawn: [...document.querySelectorAll('[hidden]')].filter(drawn).map(name),
        drawnWhileEmpty: ['app-version', 'main-sub'].filter((id) => drawn(byId(id))),
        mainButtonBottom: byId('btn-main').getBoundingClientRect().bottom,
        fonts: [...document.fonts].filter((f) => f.status !== 'unloaded')
                   .map((f) => f.family.replaceAll('"', '') + ' ' + f.status).sort(),
      };)");
    ASSERT_TRUE(page) << page.error();
    expect_fits_the_window((*page)["frame"], "main view");
    // Order is [main view drawn, settings view drawn].
    EXPECT_EQ((*page)["views"], json({true, false}));
    // An element with the hidden attribute that is still drawn means some CSS display rule
    // overrides the attribute.
    EXPECT_EQ((*page)["hiddenButDrawn"], json::array()) << "the hidden attribute always wins";
    // app-version and main-sub are empty at load and must take no space until text is put in them.
    EXPECT_EQ((*page)["drawnWhileEmpty"], json::array());
    // The button's bottom edge lies at 386, 14 pixels above the window's bottom edge.
    EXPECT_EQ((*page)["mainButtonBottom"], 400 - 14) << "the main button sits at the bottom";
    // Both Manrope faces are preloaded; the brand's Latin letters bring the display face's one.
    EXPECT_EQ((*page)["fonts"], json({"Manrope loaded", "Manrope loaded", "Unbounded loaded"}));
  });
}

// The page's calls of one command, held until the test answers them; every other command is
// unknown.
class HeldCommand {
 public:
  // Only calls of this command are held; the name is fixed for the object's life.
  explicit HeldCommand(std::string name) : name_(std::move(name)) {}

  // Returns false for other names without locking, since name_ never changes; the reply is moved
  // out, so the page's promise stays pending until reject_all settles it.
  bool dispatch(CommandRequest& request) {
    if (request.name != name_) {
      return false;
    }
    std::lock_guard lock(mutex_);
    replies_.push_back(std::move(request.reply));
    return true;
  }

  // Rejects every held call with `text`; returns how many there were.
  std::size_t reject_all(std::string_view text) {
    // Takes the held replies under the lock and rejects them after releasing it, so no reply is
    // settled while the mutex is held; a call that arrives meanwhile goes into the emptied member
    // and is left for a later call.
    std::vector<Reply> replies;
    {
      std::lock_guard lock(mutex_);
      replies.swap(replies_);
    }
    for (Reply& reply : replies) {
      reply.reject(text);
    }
    // The count lets a test tell whether the page made exactly the number of calls it expected.
    return replies.size();
  }

 private:
  const std::string name_;
  // Guards replies_ between dispatch and reject_all.
  std::mutex mutex_;
  std::vector<Reply> replies_;
};

// The main button's state and whatever the busy state switches.
constexpr const char* BUSY_PROBE = R"(
  const button = byId('btn-main');
  return {
    button: [button.disabled, button.className, getComputedStyle(button).opacity],
    label: byId('main-label').textContent,
    sub: byId('main-sub').textContent,
    icons: ['ico-check', 'ico-download', 'ico-busy'].filter((id) => drawn(byId(id))),
    spin: getComputedStyle(byId('ico-busy')).animationName,
    disabled: [...document.querySelectorAll('button, input')].filter((el) => el.disabled)
                  .map((el) => el.id),
    halfTransparent: [byId('btn-folder'), ...document.querySelectorAll('.toggle-ui')]
                  .map((el) => getComputedStyle(el).opacity),
    status: [drawn(byId('status')), byId('status').className, byId('status').textContent,
             getComputedStyle(byId('status')).color],
  };)";

TEST(BuiltinPageLayout, MainButtonIsBusyWhileTheFirstCheckRuns) {
  // Declared before app, so it is destroyed after it and the handler's reference stays valid for
  // the whole life of the application.
  HeldCommand get_status("get_status");
  RealApp app;
  app.builder.invoke_handler(
      [&get_status](CommandRequest& request) { return get_status.dispatch(request); });
  app.run_on_page([&get_status](AppDriver& driver) {
    // The busy class is the page's sign that the held get_status call is in flight; the probe runs
    // only after it appears.
    ASSERT_TRUE(driver.wait_until(
        "return document.getElementById('btn-main').classList.contains('is-busy');"));
    Result<json> busy = page_js(driver, BUSY_PROBE);
    ASSERT_TRUE(busy) << busy.error();
    // The entries are [disabled, class list, opacity] of the main button.
    EXPECT_EQ((*busy)["button"], json({true, "btn primary main-cta is-busy", "0.75"}));
    EXPECT_EQ((*busy)["label"], "Перевіряю…");
    EXPECT_EQ((*busy)["sub"], "");
    EXPECT_EQ((*busy)["icons"], json({"ico-busy"}));
    EXPECT_EQ((*busy)["spin"], "spin");
    // Everything that starts a command waits; the settings and back buttons stay usable.
    EXPECT_EQ((*busy)["disabled"],
              json({"btn-link", "btn-folder", "btn-main", "auto-update", "autostart",
                    "start-in-tray", "stream-alerts", "sound-enabled", "btn-cabinet"}));
    // Six values: the folder button plus the five switches whose inputs are listed as disabled
    // above.
    EXPECT_EQ((*busy)["halfTransparent"], json({"0.5", "0.5", "0.5", "0.5", "0.5", "0.5"}));
    // The status line is not drawn while the check is still pending.
    EXPECT_EQ((*busy)["status"][0], false);
    save_snapshot(driver, "desktop-main-page-busy");

    // Exactly one get_status call was held, so the page issued a single first check; rejecting it
    // ends the busy state.
    EXPECT_EQ(get_status.reject_all("Сайт відповів 500 Internal Server Error."), 1u);
    // The page handles the rejection asynchronously, so the test waits for the button to come back
    // instead of probing at once.
    ASSERT_TRUE(driver.wait_until("return !document.getElementById('btn-main').disabled;"));
    Result<json> after = page_js(driver, BUSY_PROBE);
    ASSERT_TRUE(after) << after.error();
    // No status has come, so the label stays; the button is usable again.
    EXPECT_EQ((*after)["button"], json({false, "btn primary main-cta", "1"}));
    EXPECT_EQ((*after)["label"], "Перевіряю…");
    EXPECT_EQ((*after)["icons"], json::array());
    EXPECT_EQ((*after)["disabled"], json::array());
    EXPECT_EQ((*after)["halfTransparent"], json({"1", "1", "1", "1", "1", "1"}));
    // The rejection text is shown in the same colour as the "error status" entry of LOOKS.
    EXPECT_EQ((*after)["status"], json({true, "status", "Сайт відповів 500 Internal Server Error.",
                                        "rgb(255, 156, 156)"}));
  });
}

// Every long value must stay on one line, end in an ellipsis and stay inside its card, while its
// neighbours keep their widths.
TEST(BuiltinPageLayout, LongTextsEndInAnEllipsisWithoutWideningThePage) {
  RealApp().run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(wait_for_first_check(driver));
    // The folder button's width is read before any text changes, so the final comparison shows the
    // long texts did not squeeze it.
    Result<json> page = page_js(driver, R"(
      const folderWidth = byId('btn-folder').getBoundingClientRect().width;
      const long = 'Дуже_довгий_нікнейм_гравця_що_не_вміщається_в_рядок '.repeat(6);
      const show = (id, text) => { byId(id).textContent = text; byId(id).hidden = false; };
      show('account-line', long);
      show('account-sub', 'мод на звʼязку · ' + long);
      show('account-code', 'K7Q2M9');
      byId('btn-link').hidden = false;
      show('game-version', 'C:\\Games\\' + 'World_of_Tanks_EU\\'.repeat(12));
      show('mod-line', long);
      show('mod-installed', 'у грі 0.2.9');
      show('gameface-line', long);
      show('stream-line', '«' + long + '» в ефірі, мод мовчить 2 хв');
      await settle();
      const cut = {};
      for (const id of ['account-line', 'account-sub', 'game-version', 'mod-line', 'gameface-line',
                        'stream-line']) {
        const el = byId(id);
        const style = getComputedStyle(el);
        const card = el.closest('.card').getBoundingClientRect();
        const box = el.getBoundingClientRect();
        cut[id] = [el.scrollWidth > el.clientWidth, style.textOverflow, style.whiteSpace,
                   style.overflowX, box.height < 2 * parseFloat(style.lineHeight),
                   box.right <= card.right];
      }
      // What sits beside a long value keeps its own width and stays inside its card.
      const whole = {};
      for (const id of ['account-code', 'btn-link', 'btn-folder', 'mod-installed']) {
        const el = byId(id);
        const card = el.closest('.card').getBoundingClientRect();
        const box = el.getBoundingClientRect();
        whole[id] = [el.scrollWidth <= el.clientWidth, box.left >= card.left && box.right <= card.right];
      }
      return {frame: frame(), cut, whole,
              folderKeepsItsWidth: byId('btn-folder').getBoundingClientRect().width === folderWidth};)");
    ASSERT_TRUE(page) << page.error();
    expect_fits_the_window((*page)["frame"], "long texts");
    // Per element: text overflows, text-overflow is ellipsis, no wrapping, overflow hidden, box
    // under two line heights tall, right edge inside the card.
    for (const auto& [id, cut] : (*page)["cut"].items()) {
      EXPECT_EQ(cut, json({true, "ellipsis", "nowrap", "hidden", true, true})) << id;
    }
    // Per element: nothing of its own content overflows, and both edges lie inside its card.
    for (const auto& [id, whole] : (*page)["whole"].items()) {
      EXPECT_EQ(whole, json({true, true})) << id;
    }
    EXPECT_EQ((*page)["folderKeepsItsWidth"], true);
    save_snapshot(driver, "desktop-main-page-long-texts");
  });
}

// Swaps the views by their hidden attributes, checks the settings layout, shows a row click
// toggles its switch, then swaps back.
TEST(BuiltinPageLayout, SettingsViewTakesThePlaceOfTheMainView) {
  RealApp().run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(wait_for_first_check(driver));
    Result<json> page = page_js(driver, R"(
      byId('main-view').hidden = true;
      byId('settings-view').hidden = false;
      await document.fonts.ready;
      await settle();
      const rows = [...document.querySelectorAll('.toggle')];
      return {
        frame: frame(),
        views: [drawn(byId('main-view')), drawn(byId('settings-view'))],
        rowHeights: rows.map((row) => row.getBoundingClientRect().height >= 38),
        // The check box is out of the pointer's way: a click where it lies lands on its row.
        underPointer: rows.map((row) => {
          const box = row.querySelector('input').getBoundingClientRect();
          const hit = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
          return hit !== row.querySelector('input') && row.contains(hit);
        }),
        cabinetBottom: byId('btn-cabinet').getBoundingClientRect().bottom,
      };)");
    ASSERT_TRUE(page) << page.error();
    expect_fits_the_window((*page)["frame"], "settings view");
    EXPECT_EQ((*page)["views"], json({false, true}));
    // Five switch rows, each at least 38 pixels tall.
    EXPECT_EQ((*page)["rowHeights"], json({true, true, true, true, true}));
    // For each row, the element under the centre of its check box is not the input but lies inside
    // the row, so a click there is taken by the row.
    EXPECT_EQ((*page)["underPointer"], json({true, true, true, true, true}));
    EXPECT_EQ((*page)["cabinetBottom"], 400 - 14) << "the cabinet button sits at the bottom";

    // A click anywhere on a row's text toggles its switch.
    Result<json> toggled = page_js(driver, R"(
      const row = byId('stream-alerts').closest('.toggle');
      row.querySelector('span').click();
      const on = byId('stream-alerts').checked;
      await settle();
      return on;)");
    // checked is read straight after the click, before settling, so the switch must flip
    // synchronously from a click on the row's text.
    ASSERT_TRUE(toggled) << toggled.error();
    EXPECT_EQ(*toggled, true);
    save_snapshot(driver, "desktop-settings-page");

    // Restores the main view and checks that the swap works in both directions.
    Result<json> back = page_js(driver, R"(
      byId('settings-view').hidden = true;
      byId('main-view').hidden = false;
      await settle();
      return [drawn(byId('main-view')), drawn(byId('settings-view'))];)");
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, json({true, false}));
  });
}

// The look of each state class and element state, at rest (transitions cut short).
struct Look {
  const char* what;
  // An empty change leaves the markup as it was at load.
  const char* change;    // script run on the markup as it is at load
  const char* selector;  // the element whose computed style is read
  // An empty pseudo becomes null in the page script, which reads the element's own style.
  const char* pseudo;    // "" or "::after"
  const char* property;
  const char* value;
};

// Colours are written as getComputedStyle reports them, so they are compared as plain strings.
constexpr const char* ACCENT = "rgb(111, 188, 73)";
constexpr const char* ACCENT2 = "rgb(128, 204, 90)";
constexpr const char* AMBER = "rgb(226, 167, 46)";
constexpr const char* MUTED = "rgb(143, 151, 161)";
constexpr const char* TEXT = "rgb(236, 238, 240)";

// Each entry is checked on a fresh copy of the load-time markup, so changes from earlier entries
// never add up.
const Look LOOKS[] = {
    {"neutral dot", "", "#account .dot", "", "background-color", "rgb(74, 82, 92)"},
    {"linked dot", "byId('account').classList.add('is-ok')", "#account .dot", "",
     "background-color", ACCENT},
    {"linked dot ring", "byId('account').classList.add('is-ok')", "#account .dot", "", "box-shadow",
     "rgba(111, 188, 73, 0.18) 0px 0px 0px 3px"},
    {"linked line", "byId('account').classList.add('is-ok')", "#account-line", "", "color", TEXT},
    {"warning dot", "byId('account').classList.add('is-warn')", "#account .dot", "",
     "background-color", AMBER},
    {"warning line", "byId('account').classList.add('is-warn')", "#account-line", "", "color",
     AMBER},
    {"presence line", "", "#account-sub", "", "color", MUTED},
    {"mod on line", "byId('account-sub').classList.add('is-ok')", "#account-sub", "", "color",
     ACCENT2},
    {"row value", "", "#game-version", "", "color", TEXT},
    {"row value weight", "", "#game-version", "", "font-weight", "700"},
    {"good row value", "byId('game-version').classList.add('is-ok')", "#game-version", "", "color",
     ACCENT2},
    {"warning row value", "byId('mod-line').classList.add('is-warn')", "#mod-line", "", "color",
     AMBER},
    {"muted row value", "byId('stream-line').classList.add('is-muted')", "#stream-line", "",
     "color", MUTED},
    {"muted row value weight", "byId('stream-line').classList.add('is-muted')", "#stream-line", "",
     "font-weight", "500"},
    {"row label", "", ".info-label", "", "width", "62px"},
    {"error status", "", "#status", "", "color", "rgb(255, 156, 156)"},
    {"warning status", "byId('status').classList.add('is-warn')", "#status", "", "color", AMBER},
    {"filled main button", "", "#btn-main", "", "background-color", ACCENT},
    {"filled main button text", "", "#btn-main", "", "color", "rgb(11, 20, 9)"},
    {"outlined main button", "byId('btn-main').classList.replace('primary', 'secondary')",
     "#btn-main", "", "background-color", "rgba(0, 0, 0, 0)"},
    {"outlined main button border", "byId('btn-main').classList.replace('primary', 'secondary')",
     "#btn-main", "", "border-top-color", "rgb(53, 59, 68)"},
    {"outlined main button icon", "byId('btn-main').classList.replace('primary', 'secondary')",
     "#ico-check", "", "color", ACCENT},
    {"busy main button", "byId('btn-main').classList.add('is-busy')", "#btn-main", "", "opacity",
     "0.75"},
    {"version chip", "byId('app-version').textContent = '0.3.0'", "#app-version", "", "color",
     MUTED},
    {"version chip with an update", "byId('app-version').classList.add('is-update')",
     "#app-version", "", "color", ACCENT2},
    {"version chip border with an update", "byId('app-version').classList.add('is-update')",
     "#app-version", "", "border-top-color", "rgba(111, 188, 73, 0.4)"},
    {"version chip background with an update", "byId('app-version').classList.add('is-update')",
     "#app-version", "", "background-color", "rgba(111, 188, 73, 0.1)"},
    {"empty version chip", "", "#app-version", "", "display", "none"},
    {"version chip with a text", "byId('app-version').textContent = '0.3.0'", "#app-version", "",
     "display", "block"},
    {"empty sub-label", "", "#main-sub", "", "display", "none"},
    {"sub-label with a text", "byId('main-sub').textContent = '· перевірено 09:05'", "#main-sub",
     "", "display", "block"},
    {"hidden ghost button", "", "#btn-link", "", "display", "none"},
    {"shown ghost button", "byId('btn-link').hidden = false", "#btn-link", "", "display", "flex"},
    {"disabled ghost button", "byId('btn-folder').disabled = true", "#btn-folder", "", "opacity",
     "0.5"},
    {"switch off", "", "#autostart + .toggle-ui", "", "background-color", "rgb(26, 30, 36)"},
    {"switch off knob", "", "#autostart + .toggle-ui", "::after", "background-color", MUTED},
    {"switch on", "byId('autostart').checked = true", "#autostart + .toggle-ui", "",
     "background-color", ACCENT},
    {"switch on border", "byId('autostart').checked = true", "#autostart + .toggle-ui", "",
     "border-top-color", ACCENT},
    {"switch on knob", "byId('autostart').checked = true", "#autostart + .toggle-ui", "::after",
     "background-color", "rgb(11, 20, 9)"},
    {"disabled switch", "byId('autostart').disabled = true", "#autostart + .toggle-ui", "",
     "opacity", "0.5"},
    {"check box", "", "#autostart", "", "opacity", "0"},
    {"check box pointer", "", "#autostart", "", "pointer-events", "none"},
};

TEST(BuiltinPageLayout, StateClassesLookAsTheThemeSays) {
  RealApp().run_on_page([](AppDriver& driver) {
    ASSERT_TRUE(wait_for_first_check(driver));
    // Each change as a function of the page's script, run on the page as it stood after the
    // first check.
    std::string looks = "const looks = [\n";
    // Selector, pseudo and property go through json dump so they are quoted and escaped as
    // JavaScript strings; the change is pasted in as a statement, and an empty one gives the
    // function body "{ ; }".
    for (const Look& look : LOOKS) {
      looks += std::string("[() => { ") + look.change + "; }, " + json(look.selector).dump() +
               ", " + json(look.pseudo).dump() + ", " + json(look.property).dump() + "],\n";
    }
    looks += "];\n";
    // Transitions are switched off so computed values are final at once; the body's markup is
    // restored before each entry and again at the end, so every change starts from the page as it
    // stood.
    Result<json> values = page_js(driver, looks + R"(
      const style = document.createElement('style');
      style.textContent = '*, *::before, *::after { transition: none !important; }';
      document.head.append(style);
      const markup = document.body.innerHTML;
      const values = [];
      for (const [change, selector, pseudo, property] of looks) {
        document.body.innerHTML = markup;
        change();
        await settle();
        const el = document.querySelector(selector);
        values.push(getComputedStyle(el, pseudo || null).getPropertyValue(property));
      }
      document.body.innerHTML = markup;
      return values;)");
    ASSERT_TRUE(values) << values.error();
    // Asserted rather than expected, so the loop below never indexes past the returned array.
    ASSERT_EQ(values->size(), std::size(LOOKS));
    for (std::size_t i = 0; i < std::size(LOOKS); ++i) {
      // Compares each computed value as a string and names the entry on failure.
      EXPECT_EQ((*values)[i], LOOKS[i].value) << LOOKS[i].what;
    }
  });
}

}  // namespace
}  // namespace murv::desktop
