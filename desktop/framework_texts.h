#pragma once

#include <string_view>

// The framework's own texts: what it rejects a page's call with, and why it cannot start. They are
// English, as the page's code reads them. A text that ends in a space, "`" or "(" is followed by a
// name; one that begins with a space follows one.
namespace murv::desktop {

inline constexpr std::string_view APP_ENDED_TEXT = "the application has ended";
inline constexpr std::string_view WINDOW_GONE_TEXT = "the window is closed";
inline constexpr std::string_view COMMAND_DROPPED_TEXT = "the command ended without an answer";
inline constexpr std::string_view INVALID_CALL_TEXT = "invalid call";
inline constexpr std::string_view COMMAND_TEXT = "Command ";
inline constexpr std::string_view NOT_FOUND_TEXT = " not found";
inline constexpr std::string_view NOT_ALLOWED_TEXT = " not allowed";
inline constexpr std::string_view URL_NOT_ALLOWED_TEXT = "Not allowed to open url ";
inline constexpr std::string_view INVALID_ARGS_TEXT = "invalid args `";
inline constexpr std::string_view FOR_COMMAND_TEXT = "` for command `";
inline constexpr std::string_view MISSING_KEY_TEXT = " missing required key ";
inline constexpr std::string_view NOT_A_STRING_TEXT = "invalid type: expected a string";
inline constexpr std::string_view INVALID_EVENT_NAME_TEXT = "invalid event name";
inline constexpr std::string_view NO_DISPLAY_TEXT =
    "failed to initialize GTK: cannot open the display";
inline constexpr std::string_view NO_PAGE_FILES_TEXT =
    "the application context holds no page files";
inline constexpr std::string_view TWO_WINDOWS_TEXT = "two windows are labelled ";
inline constexpr std::string_view NO_WINDOW_LABEL_TEXT = "a window needs a label";
inline constexpr std::string_view CANNOT_LISTEN_TEXT = "cannot listen on 127.0.0.1";
inline constexpr std::string_view NO_PAGE_PORT_TEXT = "the page server has no port";

}  // namespace murv::desktop
