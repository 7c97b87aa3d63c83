#pragma once

#include <string_view>

// The texts with which the site's requests fail, as the user reads them. A text that ends in " " is
// followed by the host, the status or the request's name.
namespace murv {

inline constexpr std::string_view MOD_NOT_PUBLISHED_TEXT = "Файл мода ще не викладено на сайті.";
inline constexpr std::string_view NO_MOD_VERSION_TEXT = "Сайт не віддав версію мода.";
inline constexpr std::string_view NO_SHA256_TEXT = "Сайт не віддав SHA-256.";
inline constexpr std::string_view NO_CONNECTION_TEXT = "Немає звʼязку з ";
inline constexpr std::string_view SITE_ANSWERED_TEXT = "Сайт відповів ";
inline constexpr std::string_view BAD_REPLY_TEXT = "Погана відповідь ";

}  // namespace murv
