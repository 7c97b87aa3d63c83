#pragma once

#include <string_view>

// The texts with which reading, downloading and writing the packages fail, as the user reads them.
// A text that ends in ": " or " " is followed by a description or a status.
namespace murv {

inline constexpr std::string_view NO_MANIFEST_TEXT = "У пакеті немає meta.xml";
inline constexpr std::string_view NO_VERSION_TEXT = "Немає <version> у meta.xml";
inline constexpr std::string_view SIZE_MISMATCH_TEXT = "Розмір файла не збігається з маніфестом.";
inline constexpr std::string_view DIGEST_MISMATCH_TEXT =
    "SHA-256 файла не збігається з сайтом. Файл не записано.";
inline constexpr std::string_view MOD_DOWNLOAD_FAILED_TEXT = "Не вдалося скачати мод: ";
inline constexpr std::string_view MOD_DOWNLOAD_STATUS_TEXT = "Завантаження: сайт відповів ";
inline constexpr std::string_view FILE_IN_USE_TEXT =
    "Не вдалося записати файл. Закрийте World of Tanks і спробуйте знову.";
inline constexpr std::string_view MOD_WRITE_FAILED_TEXT = "Не вдалося записати мод: ";
inline constexpr std::string_view NO_TARGET_FOLDER_TEXT = "Немає папки для файла.";
inline constexpr std::string_view BAD_FILE_NAME_TEXT = "Погане імʼя файла.";

}  // namespace murv
