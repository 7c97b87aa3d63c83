#pragma once

#include <string_view>

// The texts of the application's own update, as the user reads them. A text that ends in ": " or
// " " is followed by a description or a status.
namespace murv {

inline constexpr std::string_view NO_APP_SHA256_TEXT = "Сайт не віддав SHA-256 апки.";
inline constexpr std::string_view APP_TOO_LARGE_TEXT = "Файл апки завеликий.";
inline constexpr std::string_view APP_DOWNLOAD_FAILED_TEXT = "Не вдалося скачати апку: ";
inline constexpr std::string_view APP_DOWNLOAD_STATUS_TEXT = "Завантаження апки: сайт відповів ";
inline constexpr std::string_view APP_SIZE_MISMATCH_TEXT =
    "Розмір апки не збігається з маніфестом.";
inline constexpr std::string_view APP_DIGEST_MISMATCH_TEXT =
    "SHA-256 апки не збігається з сайтом. Файл не записано.";
inline constexpr std::string_view APP_UPDATING_TEXT = "Апка оновлюється, зачекайте кілька секунд";
inline constexpr std::string_view OLD_APP_ASIDE_FAILED_TEXT = "Не вдалося відкласти стару апку: ";
inline constexpr std::string_view APP_REPLACE_FAILED_TEXT = "Не вдалося замінити файл апки: ";
inline constexpr std::string_view NEW_APP_WRITE_FAILED_TEXT = "Не вдалося записати нову апку: ";
inline constexpr std::string_view NEW_APP_START_FAILED_TEXT = "Не вдалося запустити нову апку: ";

}  // namespace murv
