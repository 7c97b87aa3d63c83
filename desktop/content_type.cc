/*
 * Picks a page file's content type from the last extension of its file name, folded to ASCII lower
 * case and matched against a fixed table, with raw bytes as the fallback.
 */
#include "desktop/content_type.h"

#include <string>

#include "base/text.h"

namespace murv::desktop {
namespace {

struct TypeByExtension {
  std::string_view extension;
  std::string_view content_type;
};

constexpr TypeByExtension TYPES[] = {
    {".html", "text/html; charset=utf-8"},
    {".htm", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".wav", "audio/wav"},
    {".txt", "text/plain; charset=utf-8"},
};

}  // namespace

std::string_view content_type_for(std::string_view path) {
  // Only the name after the last slash is searched, so a dot in a folder name, as in
  // "v1.2/readme", gives no extension.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    return "application/octet-stream";
  }
  // The extension keeps its dot, so "app.MIN.JS" yields ".js"; a trailing dot gives "." and falls
  // back.
  const std::string extension = ascii_lower(name.substr(dot));
  for (const TypeByExtension& type : TYPES) {
    if (type.extension == extension) {
      return type.content_type;
    }
  }
  return "application/octet-stream";
}

}  // namespace murv::desktop
