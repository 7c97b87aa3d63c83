// The executable's resources as Windows reads them back. This program is linked with the same
// compiled resource script as the application's executable, so its own module carries the icon
// group, the version block and the manifest. The expected values are written out here, not read
// from the files that the build compiled.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace murv {
namespace {

constexpr WORD US_ENGLISH = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr WORD ICON_GROUP_ID = 32512;
constexpr WORD VERSION_ID = 1;
constexpr WORD MANIFEST_ID = 1;

using Bytes = std::span<const unsigned char>;

const wchar_t* id(WORD number) {
  return MAKEINTRESOURCEW(number);
}

HMODULE self() {
  return GetModuleHandleW(nullptr);
}

// A resource of this program in one language, as the loader maps it; empty when there is none.
Bytes resource(const wchar_t* type, WORD name, WORD language = US_ENGLISH) {
  const HRSRC found = FindResourceExW(self(), type, id(name), language);
  const HGLOBAL loaded = found != nullptr ? LoadResource(self(), found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) {
    return {};
  }
  return {static_cast<const unsigned char*>(data), SizeofResource(self(), found)};
}

// The resource types of this program, the names of one type and the languages of one resource,
// in the order Windows lists them. Only numbered types and names are listed by number; a named
// one counts as 0, which no expected list holds.
WORD number_of(const wchar_t* type_or_name) {
  return IS_INTRESOURCE(type_or_name) ? LOWORD(reinterpret_cast<ULONG_PTR>(type_or_name)) : 0;
}

std::vector<WORD> resource_types() {
  std::vector<WORD> types;
  EnumResourceTypesW(
      self(),
      [](HMODULE, LPWSTR type, LONG_PTR list) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(number_of(type));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&types));
  return types;
}

std::vector<WORD> resource_names(const wchar_t* type) {
  std::vector<WORD> names;
  EnumResourceNamesW(
      self(), type,
      [](HMODULE, LPCWSTR, LPWSTR name, LONG_PTR list) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(number_of(name));
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&names));
  return names;
}

std::vector<WORD> resource_languages(const wchar_t* type, WORD name) {
  std::vector<WORD> languages;
  EnumResourceLanguagesW(
      self(), type, id(name),
      [](HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) -> BOOL {
        reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
        return TRUE;
      },
      reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

std::uint16_t le16(Bytes bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t le32(Bytes bytes, std::size_t at) {
  return le16(bytes, at) | std::uint32_t{le16(bytes, at + 2)} << 16;
}

std::uint32_t be32(Bytes bytes, std::size_t at) {
  return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
         std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

// One image of the icon group: its entry in the group's directory.
struct IconEntry {
  unsigned width = 0;  // 0 stands for 256
  unsigned height = 0;
  unsigned colours = 0;
  unsigned planes = 0;
  unsigned bits = 0;
  std::uint32_t bytes = 0;
  WORD icon_id = 0;
};

// The group's directory: a 6-byte head (reserved 0, type 1, count) and 14 bytes an image.
std::vector<IconEntry> icon_entries(Bytes group) {
  std::vector<IconEntry> entries;
  if (group.size() < 6 || le16(group, 0) != 0 || le16(group, 2) != 1) {
    ADD_FAILURE() << "the icon group has no icon directory head";
    return entries;
  }
  const std::size_t count = le16(group, 4);
  if (group.size() != 6 + count * 14) {
    ADD_FAILURE() << "the icon group's size " << group.size() << " is not that of " << count
                  << " entries";
    return entries;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + i * 14;
    entries.push_back({group[at], group[at + 1], group[at + 2], le16(group, at + 4),
                       le16(group, at + 6), le32(group, at + 8), le16(group, at + 12)});
  }
  return entries;
}

// What a PNG file's header chunk says, and whether its chunks run to IEND at the file's end.
struct PngHead {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
  bool whole = false;
};

PngHead png_head(Bytes png) {
  static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PngHead head;
  if (png.size() < 33 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), png.begin()) ||
      std::string_view(reinterpret_cast<const char*>(png.data()) + 12, 4) != "IHDR") {
    return head;
  }
  head.width = be32(png, 16);
  head.height = be32(png, 20);
  head.bit_depth = png[24];
  head.colour_type = png[25];
  std::size_t at = 8;
  std::string_view type;
  while (type != "IEND" && png.size() >= at + 12 && be32(png, at) <= png.size() - at - 12) {
    type = std::string_view(reinterpret_cast<const char*>(png.data()) + at + 4, 4);
    at += 12 + be32(png, at);
  }
  head.whole = type == "IEND" && at == png.size();
  return head;
}

TEST(ExecutableResources, AreTheIconGroupTheVersionBlockAndTheManifestInUsEnglish) {
  std::vector<WORD> types = resource_types();
  std::sort(types.begin(), types.end());
  const std::vector<WORD> expected_types = {number_of(RT_ICON), number_of(RT_GROUP_ICON),
                                            number_of(RT_VERSION), number_of(RT_MANIFEST)};
  EXPECT_EQ(types, expected_types);

  struct Case {
    const char* label;
    const wchar_t* type;
    WORD name;
  };
  const Case cases[] = {
      {"icon group", RT_GROUP_ICON, ICON_GROUP_ID},
      {"version block", RT_VERSION, VERSION_ID},
      {"manifest", RT_MANIFEST, MANIFEST_ID},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(resource_names(c.type), std::vector<WORD>{c.name}) << c.label;
    EXPECT_EQ(resource_languages(c.type, c.name), std::vector<WORD>{US_ENGLISH}) << c.label;
  }
  for (const WORD image : resource_names(RT_ICON)) {
    EXPECT_EQ(resource_languages(RT_ICON, image), std::vector<WORD>{US_ENGLISH})
        << "icon image " << image;
  }
}

TEST(ExecutableResources, TheIconGroupHoldsSixRgbaPngImagesInItsOrder) {
  const Bytes group = resource(RT_GROUP_ICON, ICON_GROUP_ID);
  const std::vector<IconEntry> entries = icon_entries(group);
  const std::uint32_t sides[] = {32, 16, 24, 48, 64, 256};
  ASSERT_EQ(entries.size(), std::size(sides));
  std::vector<WORD> image_ids;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const IconEntry& entry = entries[i];
    const std::uint32_t side = sides[i];
    SCOPED_TRACE("image " + std::to_string(i) + ", " + std::to_string(side) + " pixels");
    EXPECT_EQ(entry.width, side % 256);
    EXPECT_EQ(entry.height, side % 256);
    EXPECT_EQ(entry.colours, 0u);
    EXPECT_EQ(entry.planes, 1u);
    EXPECT_EQ(entry.bits, 32u);
    image_ids.push_back(entry.icon_id);

    const Bytes png = resource(RT_ICON, entry.icon_id);
    EXPECT_EQ(png.size(), entry.bytes);
    const PngHead head = png_head(png);
    EXPECT_EQ(head.width, side);
    EXPECT_EQ(head.height, side);
    EXPECT_EQ(head.bit_depth, 8);
    EXPECT_EQ(head.colour_type, 6);  // RGBA
    EXPECT_TRUE(head.whole);
  }
  std::vector<WORD> listed = resource_names(RT_ICON);
  std::sort(listed.begin(), listed.end());
  std::sort(image_ids.begin(), image_ids.end());
  EXPECT_EQ(listed, image_ids) << "icon images outside the group";
}

struct Pixel {
  unsigned r, g, b, a;
  bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "rgba(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

// An image of the group as Windows draws it: decoded by Windows itself, row by row from the top;
// empty when Windows cannot decode it.
std::vector<Pixel> decoded(Bytes png, int side) {
  std::vector<BYTE> bits(png.begin(), png.end());
  const HICON icon = CreateIconFromResourceEx(bits.data(), static_cast<DWORD>(bits.size()), TRUE,
                                              0x00030000, side, side, LR_DEFAULTCOLOR);
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) {
    return {};
  }
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = side;
  format.bmiHeader.biHeight = -side;  // top row first
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  std::vector<RGBQUAD> quads(std::size_t(side) * side);
  const HDC screen = GetDC(nullptr);
  const int rows = GetDIBits(screen, info.hbmColor, 0, side, quads.data(), &format, DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
  DestroyIcon(icon);
  std::vector<Pixel> pixels;
  if (rows == side) {
    for (const RGBQUAD& quad : quads) {
      pixels.push_back({quad.rgbRed, quad.rgbGreen, quad.rgbBlue, quad.rgbReserved});
    }
  }
  return pixels;
}

// The pixel that holds the point (x, y) of the brand mark's 32 x 32 grid.
Pixel grid_pixel(const std::vector<Pixel>& image, int side, double x, double y) {
  const double scale = side / 32.0;
  return image[static_cast<std::size_t>(y * scale) * side + static_cast<std::size_t>(x * scale)];
}

// Every image as Windows decodes it shows the brand mark: a dark tile with rounded, transparent
// corners and green bars.
TEST(ExecutableResources, WindowsDrawsTheBrandMarkFromEveryImage) {
  for (const IconEntry& entry : icon_entries(resource(RT_GROUP_ICON, ICON_GROUP_ID))) {
    const int side = entry.width == 0 ? 256 : static_cast<int>(entry.width);
    SCOPED_TRACE(std::to_string(side) + " pixels");
    const std::vector<Pixel> image = decoded(resource(RT_ICON, entry.icon_id), side);
    ASSERT_EQ(image.size(), std::size_t(side) * side) << "Windows does not decode it";
    for (const std::size_t corner :
         {std::size_t{0}, std::size_t(side) - 1, image.size() - side, image.size() - 1}) {
      EXPECT_EQ(image[corner].a, 0u) << "corner pixel " << corner;
    }
    EXPECT_EQ(grid_pixel(image, side, 16, 16), (Pixel{0x0c, 0x10, 0x17, 255}));
    EXPECT_EQ(grid_pixel(image, side, 7, 9.5), (Pixel{0x67, 0xad, 0x45, 255}));
    EXPECT_EQ(grid_pixel(image, side, 22.5, 22.5), (Pixel{0x5c, 0x9e, 0x3f, 255}));
  }
}

// The image that Windows picks from the group for a 32-pixel place is the 32-pixel one.
TEST(ExecutableResources, WindowsPicksThe32PixelImageFor32Pixels) {
  const Bytes group = resource(RT_GROUP_ICON, ICON_GROUP_ID);
  ASSERT_FALSE(group.empty());
  std::vector<BYTE> directory(group.begin(), group.end());
  const int image = LookupIconIdFromDirectoryEx(directory.data(), TRUE, 32, 32, LR_DEFAULTCOLOR);
  ASSERT_GT(image, 0);
  EXPECT_EQ(png_head(resource(RT_ICON, static_cast<WORD>(image))).width, 32u);
}

// One node of a version block: its key, its value and the nodes below it. Every node begins with
// its length, its value's length and its type (1: text, counted in UTF-16 units), then the key as
// UTF-16 ending in 0; the value and each child start on a 4-byte boundary.
struct VersionNode {
  std::wstring key;
  Bytes value;
  std::vector<VersionNode> children;
};

std::size_t aligned(std::size_t at) {
  return (at + 3) & ~std::size_t{3};
}

bool parse_node(Bytes block, VersionNode& node) {
  if (block.size() < 6) {
    return false;
  }
  const std::size_t length = le16(block, 0);
  const std::size_t value_length = le16(block, 2) * (le16(block, 4) == 1 ? 2 : 1);
  if (length < 6 || length > block.size()) {
    return false;
  }
  block = block.first(length);
  std::size_t at = 6;
  while (at + 1 < block.size() && le16(block, at) != 0) {
    node.key += static_cast<wchar_t>(le16(block, at));
    at += 2;
  }
  at = aligned(at + 2);
  if (at + value_length > block.size()) {
    return false;
  }
  node.value = block.subspan(at, value_length);
  at = aligned(at + value_length);
  while (at < block.size()) {
    VersionNode& child = node.children.emplace_back();
    if (!parse_node(block.subspan(at), child)) {
      return false;
    }
    at = aligned(at + le16(block, at));
  }
  return true;
}

std::vector<std::wstring> keys_of(const VersionNode& node) {
  std::vector<std::wstring> keys;
  for (const VersionNode& child : node.children) {
    keys.push_back(child.key);
  }
  return keys;
}

// The version block as Windows' version functions read it from this program's file.
std::vector<unsigned char> version_info_of_this_file() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) {
    return {};
  }
  DWORD ignored = 0;
  std::vector<unsigned char> info(GetFileVersionInfoSizeW(path, &ignored));
  if (info.empty() || !GetFileVersionInfoW(path, 0, static_cast<DWORD>(info.size()), info.data())) {
    return {};
  }
  return info;
}

TEST(ExecutableResources, TheVersionBlockGivesTheFixedNumbersAndTheTranslation) {
  std::vector<unsigned char> info = version_info_of_this_file();
  ASSERT_FALSE(info.empty()) << GetLastError();
  void* value = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", &value, &size));
  ASSERT_EQ(size, sizeof(VS_FIXEDFILEINFO));
  const VS_FIXEDFILEINFO fixed = *static_cast<const VS_FIXEDFILEINFO*>(value);
  EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
  // 0.3.0.0: the major and minor numbers in the high word, the patch and the build in the low.
  EXPECT_EQ(fixed.dwFileVersionMS, 0x00000003u);
  EXPECT_EQ(fixed.dwFileVersionLS, 0x00000000u);
  EXPECT_EQ(fixed.dwProductVersionMS, 0x00000003u);
  EXPECT_EQ(fixed.dwProductVersionLS, 0x00000000u);
  EXPECT_EQ(fixed.dwFileFlags, 0u);
  EXPECT_EQ(fixed.dwFileOS, 0x40004u);  // Windows NT, 32-bit interface
  EXPECT_EQ(fixed.dwFileType, 1u);      // an application
  EXPECT_EQ(fixed.dwFileSubtype, 0u);

  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &size));
  ASSERT_EQ(size, 4u);
  const WORD* translation = static_cast<const WORD*>(value);
  EXPECT_EQ(translation[0], 0x0000);  // language neutral
  EXPECT_EQ(translation[1], 0x04b0);  // Unicode
}

TEST(ExecutableResources, TheVersionBlocksOneStringTableHoldsTheIdentity) {
  std::vector<unsigned char> info = version_info_of_this_file();
  ASSERT_FALSE(info.empty()) << GetLastError();
  struct Case {
    const wchar_t* key;
    std::wstring text;
  };
  const Case cases[] = {
      {L"CompanyName", L"Murv"},     {L"FileDescription", L"Murv Updater"},
      {L"FileVersion", L"0.3.0"},    {L"ProductName", L"Murv Updater"},
      {L"ProductVersion", L"0.3.0"},
  };
  for (const Case& c : cases) {
    void* value = nullptr;
    UINT size = 0;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\000004b0\\") + c.key;
    ASSERT_TRUE(VerQueryValueW(info.data(), query.c_str(), &value, &size)) << query;
    EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(value)), c.text) << query;
  }
  void* notice = nullptr;
  UINT notice_size = 0;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\000004b0\\LegalCopyright", &notice,
                             &notice_size));
  EXPECT_NE(std::wstring(static_cast<const wchar_t*>(notice)), L"");

  // The block as it stands in the resource: one table, and in it these strings and no others.
  VersionNode root;
  ASSERT_TRUE(parse_node(resource(RT_VERSION, VERSION_ID), root));
  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  EXPECT_EQ(keys_of(root), (std::vector<std::wstring>{L"StringFileInfo", L"VarFileInfo"}));
  ASSERT_FALSE(root.children.empty());
  const VersionNode& strings = root.children.front();
  ASSERT_EQ(keys_of(strings), std::vector<std::wstring>{L"000004b0"});
  std::vector<std::wstring> keys = keys_of(strings.children.front());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys,
            (std::vector<std::wstring>{L"CompanyName", L"FileDescription", L"FileVersion",
                                       L"LegalCopyright", L"ProductName", L"ProductVersion"}));
}

// An element of an XML text with its attributes, in document order.
struct Element {
  std::string name;
  std::map<std::string, std::string> attributes;
};

// The start tags of a small XML text; the declaration and comments are passed over. Enough for the
// manifest, which has neither text content nor entities.
std::vector<Element> elements(std::string_view xml) {
  std::vector<Element> found;
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string_view::npos) {
    if (xml.substr(at, 4) == "<!--") {
      at = xml.find("-->", at);
      continue;
    }
    const std::size_t end = xml.find('>', at);
    if (end == std::string_view::npos) {
      ADD_FAILURE() << "a tag that does not end";
      break;
    }
    std::string_view tag = xml.substr(at + 1, end - at - 1);
    at = end;
    if (tag.starts_with('?') || tag.starts_with('/')) {
      continue;
    }
    const std::size_t name_end = tag.find_first_of(" \t\r\n/");
    Element& element = found.emplace_back();
    element.name = tag.substr(0, name_end);
    tag = name_end == std::string_view::npos ? "" : tag.substr(name_end);
    std::size_t eq = 0;
    while ((eq = tag.find('=')) != std::string_view::npos) {
      std::string_view name = tag.substr(0, eq);
      name.remove_prefix(std::min(name.find_first_not_of(" \t\r\n"), name.size()));
      const std::size_t open = tag.find('"', eq);
      const std::size_t close = tag.find('"', open + 1);
      if (open == std::string_view::npos || close == std::string_view::npos) {
        ADD_FAILURE() << "an attribute without its quoted value in <" << element.name << ">";
        break;
      }
      element.attributes[std::string(name)] = tag.substr(open + 1, close - open - 1);
      tag.remove_prefix(close + 1);
    }
  }
  return found;
}

const std::map<std::string, std::string> COMMON_CONTROLS = {
    {"type", "win32"},
    {"name", "Microsoft.Windows.Common-Controls"},
    {"version", "6.0.0.0"},
    {"processorArchitecture", "*"},
    {"publicKeyToken", "6595b64144ccf1df"},
    {"language", "*"},
};

TEST(ExecutableResources, TheManifestDependsOnTheCommonControlsAndNothingElse) {
  const Bytes manifest = resource(RT_MANIFEST, MANIFEST_ID);
  ASSERT_FALSE(manifest.empty());
  const std::vector<Element> found =
      elements({reinterpret_cast<const char*>(manifest.data()), manifest.size()});
  std::vector<std::string> names;
  for (const Element& element : found) {
    names.push_back(element.name);
  }
  // No trustInfo (an execution level), no application or compatibility section.
  EXPECT_EQ(names, (std::vector<std::string>{"assembly", "dependency", "dependentAssembly",
                                             "assemblyIdentity"}));
  ASSERT_EQ(found.size(), 4u);
  EXPECT_EQ(found[3].attributes, COMMON_CONTROLS);
}

// The activation context that Windows makes from the manifest when it starts the program.
class ManifestContext {
 public:
  ManifestContext() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_HMODULE_VALID | ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path;
    request.hModule = self();
    request.lpResourceName = id(MANIFEST_ID);
    context_ = CreateActCtxW(&request);
  }
  ~ManifestContext() {
    if (made()) {
      ReleaseActCtx(context_);
    }
  }
  ManifestContext(const ManifestContext&) = delete;
  ManifestContext& operator=(const ManifestContext&) = delete;

  bool made() const { return context_ != INVALID_HANDLE_VALUE; }

  // One record of the context: first asked for its size, then read whole.
  std::vector<unsigned char> query(ULONG record, DWORD* index = nullptr) const {
    SIZE_T size = 0;
    QueryActCtxW(0, context_, index, record, nullptr, 0, &size);
    std::vector<unsigned char> bytes(size);
    if (size == 0 || !QueryActCtxW(0, context_, index, record, bytes.data(), size, &size)) {
      return {};
    }
    return bytes;
  }

 private:
  HANDLE context_ = INVALID_HANDLE_VALUE;
};

TEST(ExecutableResources, WindowsResolvesTheManifestWithoutAnExecutionLevel) {
  const ManifestContext context;
  ASSERT_TRUE(context.made()) << GetLastError();

  const std::vector<unsigned char> run_level =
      context.query(RunlevelInformationInActivationContext);
  ASSERT_GE(run_level.size(), sizeof(ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION));
  const auto* level =
      reinterpret_cast<const ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION*>(run_level.data());
  EXPECT_EQ(level->RunLevel, ACTCTX_RUN_LEVEL_UNSPECIFIED);
  EXPECT_EQ(level->UiAccess, 0u);

  // The program's own assembly and the one it depends on.
  const std::vector<unsigned char> detail = context.query(ActivationContextDetailedInformation);
  ASSERT_GE(detail.size(), sizeof(ACTIVATION_CONTEXT_DETAILED_INFORMATION));
  ASSERT_EQ(reinterpret_cast<const ACTIVATION_CONTEXT_DETAILED_INFORMATION*>(detail.data())
                ->ulAssemblyCount,
            2u);
  DWORD second = 2;
  const std::vector<unsigned char> assembly =
      context.query(AssemblyDetailedInformationInActivationContext, &second);
  ASSERT_GE(assembly.size(), sizeof(ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION));
  // The identity of the assembly that Windows bound, whose version may be a later servicing one.
  const std::wstring identity =
      reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(assembly.data())
          ->lpAssemblyEncodedAssemblyIdentity;
  EXPECT_TRUE(identity.starts_with(L"Microsoft.Windows.Common-Controls,")) << identity;
  EXPECT_NE(identity.find(L"publicKeyToken=\"6595b64144ccf1df\""), std::wstring::npos) << identity;
  EXPECT_NE(identity.find(L"type=\"win32\""), std::wstring::npos) << identity;
  EXPECT_NE(identity.find(L"version=\"6.0."), std::wstring::npos) << identity;
}

}  // namespace
}  // namespace murv
