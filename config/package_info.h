#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace murv::config {

// A version of three numbers with optional pre-release and build suffixes ("1.2.3-rc.1+abc").
struct PackageVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::string pre_release;
  std::string build;

  friend bool operator==(const PackageVersion&, const PackageVersion&) = default;
};

// Parses "major.minor.patch[-pre][+build]"; each number plain decimal without a leading zero.
[[nodiscard]] std::optional<PackageVersion> parse_package_version(std::string_view text);

// The framework's record of the package.
struct PackageInfo {
  std::string name;
  PackageVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

[[nodiscard]] PackageInfo package_info();

}  // namespace murv::config
