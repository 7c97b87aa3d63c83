#pragma once

#include <glib.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/page_assets.h"

namespace murv::test {

// A page of the tests' own, served like the application's: the files by path and the page
// script's hash source, which is computed here from the bytes that are served.
class TestPage {
 public:
  void add(std::string path, std::string bytes) { files_[std::move(path)] = std::move(bytes); }

  // The hash source of a script: "'sha256-" + Base64 of its SHA-256 + "'".
  static std::string hash_source(const std::string& script) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()),
                      static_cast<gssize>(script.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    gchar* base64 = g_base64_encode(digest, length);
    std::string source = std::string("'sha256-") + base64 + "'";
    g_free(base64);
    return source;
  }

  // The asset record; the bytes stay with this object, which must outlive the application.
  [[nodiscard]] config::PageAssets assets() const {
    std::vector<config::PageFile> files;
    for (const auto& [path, bytes] : files_) {
      files.push_back({path, {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}});
    }
    const auto script = files_.find("/main.js");
    return config::PageAssets(std::move(files),
                              script != files_.end() ? hash_source(script->second) : "",
                              {{"/index.html", {}}});
  }

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

// A short sine tone as a RIFF WAVE file: 16-bit PCM, one channel.
inline std::string tone_wav(double seconds, double frequency, std::uint32_t rate = 44100) {
  const auto frames = static_cast<std::uint32_t>(seconds * rate);
  std::string wav;
  const auto put = [&wav](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      wav.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
  };
  wav += "RIFF";
  put(36 + frames * 2, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);  // PCM
  put(1, 2);  // channels
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(frames * 2, 4);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double sample = 0.3 * std::sin(2 * M_PI * frequency * i / rate);
    put(static_cast<std::uint16_t>(static_cast<std::int16_t>(sample * 32767)), 2);
  }
  return wav;
}

}  // namespace murv::test
