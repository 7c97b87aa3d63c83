/*
 * Collects the fixed texts of rejections and start-up failures; several are fragments joined
 * around a name, as COMMAND_TEXT, "greet" and NOT_FOUND_TEXT give "Command greet not found".
 */
#pragma once

#include <string_view>

// The framework's own texts: what it rejects a page's call with, and why it cannot start. They are
// English, as the page's code reads them. A text that ends in a space, "`" or "(" is followed by a
// name; one that begins with a space follows one.
namespace murv::desktop {

// AppHandle exposes this as APP_ENDED, the failure of run_on_main when the run loop has ended
// before the work ran.
inline constexpr std::string_view APP_ENDED_TEXT = "the application has ended";
// The reason the start failed follows the space.
inline constexpr std::string_view NO_THREAD_TEXT = "no thread could be started: ";
inline constexpr std::string_view WINDOW_GONE_TEXT = "the window is closed";
inline constexpr std::string_view COMMAND_DROPPED_TEXT = "the command ended without an answer";
inline constexpr std::string_view INVALID_CALL_TEXT = "invalid call";
inline constexpr std::string_view UNREADABLE_CALL_TEXT = "the call cannot be read as JSON";
inline constexpr std::string_view COMMAND_TEXT = "Command ";
inline constexpr std::string_view NOT_FOUND_TEXT = " not found";
inline constexpr std::string_view NOT_ALLOWED_TEXT = " not allowed";
// Followed by the address that was refused.
inline constexpr std::string_view URL_NOT_ALLOWED_TEXT = "Not allowed to open url ";
// With FOR_COMMAND_TEXT this frames invalid_args: key "on", command "set" and reason r give
// "invalid args `on` for command `set`: r".
inline constexpr std::string_view INVALID_ARGS_TEXT = "invalid args `";
inline constexpr std::string_view FOR_COMMAND_TEXT = "` for command `";
// missing_key puts "command <name>" before it and the key after it, as "command set missing
// required key on".
inline constexpr std::string_view MISSING_KEY_TEXT = " missing required key ";
inline constexpr std::string_view NOT_A_STRING_TEXT = "invalid type: expected a string";
inline constexpr std::string_view INVALID_EVENT_NAME_TEXT = "invalid event name";
inline constexpr std::string_view NO_DISPLAY_TEXT =
    "failed to initialize GTK: cannot open the display";
inline constexpr std::string_view NO_PAGE_FILES_TEXT =
    "the application context holds no page files";
// Followed by the label that both windows share.
inline constexpr std::string_view TWO_WINDOWS_TEXT = "two windows are labelled ";
inline constexpr std::string_view NO_WINDOW_LABEL_TEXT = "a window needs a label";
inline constexpr std::string_view CANNOT_LISTEN_TEXT = "cannot listen on 127.0.0.1";
inline constexpr std::string_view NO_PAGE_PORT_TEXT = "the page server has no port";

// FolderDialog::pick fails with this at once when it is called on the main thread.
inline constexpr std::string_view FOLDER_PICKER_ON_MAIN_TEXT =
    "the folder picker cannot wait for the user on the main thread";
inline constexpr std::string_view TOAST_UNANSWERED_TEXT =
    "the notification service did not answer within ";
inline constexpr std::string_view NO_PNG_DECODER_TEXT = "no PNG decoder";
inline constexpr std::string_view PNG_NOT_8_BIT_TEXT = "the PNG holds no 8-bit image";
inline constexpr std::string_view EMPTY_TRAY_IMAGE_TEXT = "a tray image needs at least one pixel";
inline constexpr std::string_view TRAY_IMAGE_SIZE_TEXT =
    "the tray image's pixels do not match its size";
inline constexpr std::string_view TRAY_ITEM_WITHOUT_ID_TEXT = "a tray menu item needs an id";
// With TRAY_ITEM_WITHOUT_TEXT_TEXT it surrounds an item's id, as "the tray menu item quit needs a
// text".
inline constexpr std::string_view TRAY_ITEM_TEXT = "the tray menu item ";
inline constexpr std::string_view TRAY_ITEM_WITHOUT_TEXT_TEXT = " needs a text";
inline constexpr std::string_view EMPTY_TRAY_MENU_TEXT = "a tray menu needs at least one item";
inline constexpr std::string_view TWO_TRAY_ITEMS_TEXT = "two tray menu items have the id ";

}  // namespace murv::desktop
