/*
 * Checks the built-in reminder bell sound from the outside. The fixture loads the asset once for
 * each test and checks its exact byte size. The tests then read RIFF header fields at fixed
 * offsets, decode each channel's 24-bit samples, and measure the peak level, the energy half a
 * second in, the last nonzero sample and the strength of chosen frequencies. Channel decoding
 * relies on the layout that the first test proves: 44 header bytes, then 6-byte stereo frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "page/builtin_page_assets.h"

namespace murv::page {
namespace {

constexpr double RATE = 96'000.0;
// 2^23 - 1 is the largest positive 24-bit sample, so decoded values lie in about [-1, 1].
constexpr double FULL_SCALE = 8'388'607.0;

// RIFF stores its numbers little-endian; at least 4 bytes must remain from `at`.
std::uint32_t le32(std::span<const unsigned char> b, std::size_t at) {
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t le16(std::span<const unsigned char> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::string tag(std::span<const unsigned char> b, std::size_t at) {
  return std::string(reinterpret_cast<const char*>(b.data() + at), 4);
}

class ReminderBell : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto bytes = assets_.get("/sounds/reminder-bell.wav");
    ASSERT_TRUE(bytes.has_value());
    // The span views bytes held by assets_, which lives as long as the fixture.
    wav_ = *bytes;
    ASSERT_EQ(wav_.size(), 931'436u);
  }

  // The samples of one channel, as fractions of full scale.
  std::vector<double> channel(int which) const {
    std::vector<double> samples;
    // Each frame holds 3 bytes for the left channel, then 3 for the right, so channel 1 starts at
    // byte 47; 931,392 data bytes / 6 = 155,232 frames.
    for (std::size_t at = 44 + 3 * which; at + 3 <= wav_.size(); at += 6) {
      std::int32_t v = wav_[at] | wav_[at + 1] << 8 | wav_[at + 2] << 16;
      // Sign-extends the 24-bit two's complement value: 0xFFFFFF becomes -1.
      if (v & 0x800000) {
        v -= 0x1000000;
      }
      samples.push_back(v / FULL_SCALE);
    }
    return samples;
  }

  config::PageAssets assets_ = builtin_page_assets();
  std::span<const unsigned char> wav_;
};

TEST_F(ReminderBell, IsAStereo24BitPcmWaveWithOnlyFormatAndData) {
  EXPECT_EQ(tag(wav_, 0), "RIFF");
  EXPECT_EQ(le32(wav_, 4), wav_.size() - 8);
  EXPECT_EQ(tag(wav_, 8), "WAVE");
  EXPECT_EQ(tag(wav_, 12), "fmt ");
  EXPECT_EQ(le32(wav_, 16), 16u);
  EXPECT_EQ(le16(wav_, 20), 1) << "PCM";
  EXPECT_EQ(le16(wav_, 22), 2) << "channels";
  EXPECT_EQ(le32(wav_, 24), 96'000u) << "frames a second";
  EXPECT_EQ(le32(wav_, 28), 576'000u) << "bytes a second";
  EXPECT_EQ(le16(wav_, 32), 6) << "block";
  EXPECT_EQ(le16(wav_, 34), 24) << "bits a sample";
  EXPECT_EQ(tag(wav_, 36), "data");
  EXPECT_EQ(le32(wav_, 40), 931'392u);
  EXPECT_EQ(44 + le32(wav_, 40), wav_.size()) << "no chunk after the data";
  EXPECT_EQ(le32(wav_, 40) / 6, 155'232u) << "frames";
}

TEST_F(ReminderBell, PeaksAtMinus14DecibelsEarlyAndEndsInSilence) {
  for (int which : {0, 1}) {
    const std::vector<double> samples = channel(which);
    ASSERT_EQ(samples.size(), 155'232u);
    double peak = 0;
    std::size_t peak_at = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (std::abs(samples[i]) > peak) {
        peak = std::abs(samples[i]);
        peak_at = i;
      }
    }
    // A peak of -14 dB is about 0.2 of full scale.
    EXPECT_NEAR(20 * std::log10(peak), -14.0, 0.5) << "channel " << which;
    EXPECT_LT(peak_at / RATE, 0.2) << "channel " << which;

    // Still sounding half a second in, and silent from a little after 1.1 s to the end.
    double energy = 0;
    // Sample 48,000 is 0.5 s in, and 960 samples are 10 ms, so this is the mean power over that
    // span.
    for (std::size_t i = 48'000; i < 48'000 + 960; ++i) {
      energy += samples[i] * samples[i];
    }
    EXPECT_GT(10 * std::log10(energy / 960), -60.0) << "channel " << which;
    std::size_t last_sound = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (samples[i] != 0) {
        last_sound = i;
      }
    }
    // The last nonzero sample must fall between frames 86,400 and 110,400.
    EXPECT_GT(last_sound / RATE, 0.9) << "channel " << which;
    EXPECT_LT(last_sound / RATE, 1.15) << "channel " << which;
  }
}

// The strength of one frequency in the first 0.3 s, through a Hann window.
double strength(const std::vector<double>& samples, double hz) {
  // 28,800 samples are 0.3 s at 96 kHz.
  const std::size_t n = 28'800;
  double re = 0;
  double im = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // The Hann window tapers to zero at both ends, which keeps a strong partial from leaking into
    // the neighbouring frequencies measured.
    const double window = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
    const double phase = 2 * std::numbers::pi * hz * i / RATE;
    re += samples[i] * window * std::cos(phase);
    im -= samples[i] * window * std::sin(phase);
  }
  // This is the magnitude of one unnormalised Fourier term, so it is only meaningful when compared
  // with another.
  return std::hypot(re, im);
}

TEST_F(ReminderBell, RingsWithPartialsAt1400And2090Hertz) {
  const std::vector<double> samples = channel(0);
  const double first = strength(samples, 1400);
  const double second = strength(samples, 2090);
  EXPECT_GT(first, second) << "1,400 Hz is the strongest partial";
  const struct {
    double partial;
    double strength;
    double neighbour;
  } checks[] = {
      {1400, first, 1200},  {1400, first, 1600}, {2090, second, 1850},
      {2090, second, 2300}, {2090, second, 700},
  };
  for (const auto& check : checks) {
    // Each partial must be more than ten times, that is 20 dB above, the strength at its
    // neighbour.
    EXPECT_GT(check.strength, 10 * strength(samples, check.neighbour))
        << check.partial << " Hz against " << check.neighbour << " Hz";
  }
}

}  // namespace
}  // namespace murv::page
