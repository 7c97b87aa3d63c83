// Writes the window page's bell sound: one strike of a small bell, as a RIFF WAVE file.
//
//   murv_make_bell <output.wav>
//
// The file is PCM, two identical channels, 96,000 frames a second, 24 bits a sample, 155,232
// frames long. The strike has two partials, the stronger at 1,400 Hz and a second at 2,090 Hz,
// with a short bright click at 3,480 Hz; it is loudest within the first few milliseconds at
// -14 dB below full scale, fades to nothing by 1.1 s and leaves the rest of the file silent.
// The samples are computed from fixed numbers only, so every run writes the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t RATE = 96'000;
constexpr std::uint16_t CHANNELS = 2;
constexpr std::uint16_t BITS = 24;
constexpr std::uint32_t FRAMES = 155'232;
constexpr double PEAK_DBFS = -14.0;
constexpr double FADE_START = 0.80;  // seconds
constexpr double FADE_END = 1.10;    // seconds; silence from here on

struct Partial {
  double hz;
  double amplitude;
  double decay;  // time constant of the exponential decay, in seconds
  double phase;  // in radians
};

// The bell's partials. Higher partials of a struck bell die faster than the lower ones.
constexpr Partial PARTIALS[] = {
    {1400.0, 1.00, 0.28, 0.0},
    {2090.0, 0.48, 0.16, 0.9},
    {3480.0, 0.12, 0.02, 2.1},
};

// The strike's envelope apart from each partial's decay: a 3 ms rise, then a raised-cosine fade
// that reaches zero at FADE_END so that the strike ends in true silence rather than in a tail of
// rounding noise.
double envelope(double t) {
  const double rise = 1.0 - std::exp(-t / 0.003);
  if (t >= FADE_END) {
    return 0.0;
  }
  if (t <= FADE_START) {
    return rise;
  }
  const double x = (t - FADE_START) / (FADE_END - FADE_START);
  return rise * 0.5 * (1.0 + std::cos(std::numbers::pi * x));
}

std::vector<double> strike() {
  std::vector<double> samples(FRAMES);
  for (std::uint32_t i = 0; i < FRAMES; ++i) {
    const double t = static_cast<double>(i) / RATE;
    double value = 0.0;
    for (const Partial& p : PARTIALS) {
      value += p.amplitude * std::exp(-t / p.decay) *
               std::sin(2.0 * std::numbers::pi * p.hz * t + p.phase);
    }
    samples[i] = value * envelope(t);
  }
  return samples;
}

void put_u16(std::vector<unsigned char>& out, std::uint16_t v) {
  out.push_back(static_cast<unsigned char>(v & 0xFF));
  out.push_back(static_cast<unsigned char>(v >> 8));
}

void put_u32(std::vector<unsigned char>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<unsigned char>((v >> shift) & 0xFF));
  }
}

void put_tag(std::vector<unsigned char>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

std::vector<unsigned char> wave_file(const std::vector<double>& samples) {
  const std::uint16_t block = CHANNELS * (BITS / 8);
  const std::uint32_t data_size = FRAMES * block;
  std::vector<unsigned char> out;
  out.reserve(44 + data_size);
  put_tag(out, "RIFF");
  put_u32(out, 36 + data_size);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, CHANNELS);
  put_u32(out, RATE);
  put_u32(out, RATE * block);
  put_u16(out, block);
  put_u16(out, BITS);
  put_tag(out, "data");
  put_u32(out, data_size);

  double peak = 0.0;
  for (double s : samples) {
    peak = std::max(peak, std::abs(s));
  }
  const double full_scale = 8'388'607.0;  // the largest 24-bit sample
  const double gain = std::pow(10.0, PEAK_DBFS / 20.0) * full_scale / peak;
  for (double s : samples) {
    const auto value = static_cast<std::int32_t>(std::lround(s * gain));
    const auto bits = static_cast<std::uint32_t>(value);
    for (int channel = 0; channel < CHANNELS; ++channel) {
      out.push_back(static_cast<unsigned char>(bits & 0xFF));
      out.push_back(static_cast<unsigned char>((bits >> 8) & 0xFF));
      out.push_back(static_cast<unsigned char>((bits >> 16) & 0xFF));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: murv_make_bell <output.wav>\n";
    return 2;
  }
  const std::vector<unsigned char> bytes = wave_file(strike());

  // Write to a temporary name first so that an interrupted run never leaves a partial file.
  const std::string output = argv[1];
  const std::string temporary = output + ".tmp";
  std::FILE* out = std::fopen(temporary.c_str(), "wb");
  if (out == nullptr) {
    std::cerr << "murv_make_bell: cannot write " << temporary << "\n";
    return 1;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::cerr << "murv_make_bell: cannot write " << output << "\n";
    return 1;
  }
  return 0;
}
