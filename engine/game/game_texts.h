#pragma once

#include <string_view>

// The texts with which finding and checking the game folder fail, as the user reads them.
namespace murv {

inline constexpr std::string_view STORED_FOLDER_GONE_TEXT =
    "Збережена папка більше не схожа на гру. Вкажіть корінь з WorldOfTanks.exe.";
inline constexpr std::string_view GAME_NOT_FOUND_TEXT =
    "Гру не знайдено. Вкажіть папку з WorldOfTanks.exe.";
inline constexpr std::string_view LESTA_CLIENT_TEXT =
    "Мод Murv працює лише з клієнтом Wargaming, не Lesta.";
inline constexpr std::string_view NOT_A_FOLDER_TEXT = "Це не папка гри.";
inline constexpr std::string_view NO_GAME_EXE_TEXT = "У папці немає WorldOfTanks.exe.";
inline constexpr std::string_view NO_VERSION_XML_TEXT = "Немає version.xml — оберіть корінь гри.";
inline constexpr std::string_view NO_VERSION_NUMBER_TEXT =
    "Не вдалося прочитати версію з version.xml.";

}  // namespace murv
