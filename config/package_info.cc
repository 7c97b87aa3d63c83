/*
 * Parses the build's version text and fills the framework's package record from it.
 * parse_package_version first cuts off the build suffix after '+', then the pre-release after '-',
 * then reads exactly three dot-separated numbers through parse_number; any bad piece fails the
 * whole parse.
 */
#include "config/package_info.h"

#include <charconv>
#include <cstdlib>

#include "config/identity.h"

namespace murv::config {
namespace {

std::optional<std::uint64_t> parse_number(std::string_view text) {
  // A lone "0" passes, but "01" and "" fail.
  if (text.empty() || (text.size() > 1 && text.front() == '0')) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars fails on a value above 64 bits, and a trailing non-digit leaves end short, so "7a"
  // fails.
  if (error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<PackageVersion> parse_package_version(std::string_view text) {
  PackageVersion version;
  // The build suffix is cut first, so a '-' inside it stays there: "1.2.3+a-b" has build "a-b" and
  // no pre-release.
  if (const std::size_t plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    text = text.substr(0, plus);
    if (version.build.empty()) {
      return std::nullopt;
    }
  }
  if (const std::size_t dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    text = text.substr(0, dash);
    if (version.pre_release.empty()) {
      return std::nullopt;
    }
  }
  std::uint64_t* const parts[] = {&version.major, &version.minor, &version.patch};
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t dot = text.find('.');
    if ((i < 2) == (dot == std::string_view::npos)) {
      return std::nullopt;
    }
    const std::optional<std::uint64_t> number = parse_number(text.substr(0, dot));
    if (!number) {
      return std::nullopt;
    }
    *parts[i] = *number;
    text = i < 2 ? text.substr(dot + 1) : std::string_view();
  }
  return version;
}

PackageInfo package_info() {
  std::optional<PackageVersion> version = parse_package_version(PRODUCT_VERSION);
  if (!version) {
    // The version is fixed by the build; a text that does not parse is a broken build.
    std::abort();
  }
  return PackageInfo{
      .name = std::string(PRODUCT_NAME),
      .version = std::move(*version),
      .authors = "Murv",
      .description = "Murv client mod updater",
      .package_name = "murv-updater",
  };
}

}  // namespace murv::config
