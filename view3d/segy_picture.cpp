#include "view3d/segy_picture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "numerics/bounded_file.h"

namespace pelvanor {

namespace {

constexpr std::uint64_t kSamplesOffset = 3220, kFormatOffset = 3224, kFirstTrace = 3600;
constexpr std::uint64_t kTraceHeader = 240, kTraceSamplesOffset = 114;
constexpr int kMaxSamples = 400, kMaxTraces = 200, kMaxPixels = 200;
// Files are read trace by trace, never whole; the bound only keeps the offsets in range.
constexpr std::uint64_t kSegyFileBound = std::uint64_t{1} << 40;

uint16_t Swap16(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }

// Reads of the file that fail past its end or on an I/O error, which then sets error.
class SegyFile {
 public:
  bool Open(const std::string& name, std::string& error) { return file_.Open(name, kSegyFileBound, error); }
  std::uint64_t Size() const { return file_.Size(); }
  bool Read(std::uint64_t at, void* out, std::size_t n) {
    if (at > Size() || n > Size() - at) return false;
    return file_.ReadAt(at, out, n, error_);
  }
  bool U16(std::uint64_t at, bool swap, uint16_t& v) {
    if (!Read(at, &v, 2)) return false;
    if (swap) v = Swap16(v);
    return true;
  }
  // The error of the last failed read; empty when the reads failed only by the file's end.
  const std::string& Error() const { return error_; }

 private:
  BoundedFile file_;
  std::string error_;
};

double SampleValue(const unsigned char* p, int format, bool swap) {
  uint32_t w;
  switch (format) {
    case 1:
    case 5:
      std::memcpy(&w, p, 4);
      return IbmToIeeeSingle(w, swap, format == 1);
    case 2: {
      std::memcpy(&w, p, 4);
      if (swap) w = ByteSwap32(w);
      int32_t i;
      std::memcpy(&i, &w, 4);
      return static_cast<float>(i);
    }
    case 3: {
      uint16_t h;
      std::memcpy(&h, p, 2);
      if (swap) h = Swap16(h);
      int16_t i;
      std::memcpy(&i, &h, 2);
      return i;
    }
    default:
      return 0;  // other formats are stepped over; their values are not defined
  }
}

// Box means of the grid of v.size() traces of v[0].size() samples down to at most maxTraces x
// maxSamples: index k of n goes to bin floor(k max / n) when n exceeds max. A trace shorter than
// the first counts zeros for its missing samples.
ararofdoubleM BoxAverage(const ararofdoubleM& v) {
  const std::size_t T = v.size(), S = v[0].size();
  auto bin = [](std::size_t k, std::size_t n, std::size_t max) { return n > max ? k * max / n : k; };
  const std::size_t T2 = bin(T - 1, T, kMaxTraces) + 1, S2 = bin(S - 1, S, kMaxSamples) + 1;
  ararofdoubleM sum(T2, arofdoubleM(S2, 0.0));
  std::vector<double> traces(T2, 0.0), samples(S2, 0.0);  // how many fall into each bin
  for (std::size_t j = 0; j < T; ++j) ++traces[bin(j, T, kMaxTraces)];
  for (std::size_t s = 0; s < S; ++s) ++samples[bin(s, S, kMaxSamples)];
  for (std::size_t j = 0; j < T; ++j)
    for (std::size_t s = 0; s < v[j].size(); ++s) sum[bin(j, T, kMaxTraces)][bin(s, S, kMaxSamples)] += v[j][s];
  for (std::size_t a = 0; a < T2; ++a)
    for (std::size_t b = 0; b < S2; ++b) sum[a][b] /= traces[a] * samples[b];
  return sum;
}

}  // namespace

uint32_t ByteSwap32(uint32_t w) {
  return (w >> 24) | ((w >> 8) & 0xFF00u) | ((w << 8) & 0xFF0000u) | (w << 24);
}

float IbmToIeeeSingle(uint32_t word, bool swap, bool convert) {
  if (swap) word = ByteSwap32(word);
  if (!convert) {
    float f;
    std::memcpy(&f, &word, 4);
    return f;
  }
  const uint32_t exponent = (word >> 24) & 0x7F, fraction = word & 0xFFFFFF;
  if (exponent == 0 || fraction == 0) return 0.0f;
  const double magnitude = std::ldexp(static_cast<double>(fraction), 4 * (static_cast<int>(exponent) - 64) - 24);
  const double clamped = std::min(magnitude, static_cast<double>(std::numeric_limits<float>::max()));
  return static_cast<float>((word >> 31) ? -clamped : clamped);
}

bool ReadSegyTraces(const std::string& fileName, ararofdoubleM& traces, std::string& error) {
  SegyFile file;
  if (!file.Open(fileName, error)) return false;
  uint16_t format = 0, fileSamples = 0;
  if (file.Size() < kFirstTrace) {
    error = "The SEG-Y file ends inside its " + std::to_string(kFirstTrace) + "-byte file header (it holds " +
            std::to_string(file.Size()) + " bytes): " + fileName;
    return false;
  }
  file.U16(kFormatOffset, false, format);
  const bool swap = format < 1 || format > 8;
  if (swap) format = Swap16(format);
  file.U16(kSamplesOffset, swap, fileSamples);
  const std::uint64_t sampleSize = format == 3 ? 2 : 4;

  ararofdoubleM read;
  std::size_t S = 0;
  std::vector<unsigned char> bytes;
  // The file is whole traces up to its end, each as long as its own header says: a trace the
  // file does not hold whole is a file cut short, refused rather than shown a trace short.
  for (std::uint64_t at = kFirstTrace; at < file.Size() && read.size() < SegyMaxTraces;) {
    const std::string trace = "trace " + std::to_string(read.size() + 1);
    const std::uint64_t held = file.Size() - at;
    if (held < kTraceHeader) {
      error = "The SEG-Y file ends inside the header of " + trace + ", which needs " + std::to_string(kTraceHeader) +
              " bytes; the file holds " + std::to_string(held) + " of them: " + fileName;
      return false;
    }
    uint16_t n = 0;
    if (!file.U16(at + kTraceSamplesOffset, swap, n)) break;
    if (n == 0) n = fileSamples;
    if (read.empty()) S = n;
    if (S < 2) break;
    // The picture is made of every trace at the first trace's sample count, whatever its own
    // count; a trace holds only the samples the file has for it, up to that count.
    if ((read.size() + 1) * S > SegyMaxSamples) {
      error = "The SEG-Y file holds more than " + std::to_string(SegyMaxSamples / 1'000'000) +
              " million samples, the most a picture is made of: " + fileName;
      return false;
    }
    const std::uint64_t dataBytes = n * sampleSize;
    if (held < kTraceHeader + dataBytes) {
      error = "The SEG-Y file ends inside " + trace + ", which needs " + std::to_string(kTraceHeader + dataBytes) +
              " bytes for its " + std::to_string(n) + " samples; the file holds " + std::to_string(held) +
              " of them: " + fileName;
      return false;
    }
    bytes.resize(static_cast<std::size_t>(dataBytes));
    if (!file.Read(at + kTraceHeader, bytes.data(), bytes.size())) break;
    arofdoubleM samples(std::min<std::size_t>(n, S));
    for (std::size_t k = 0; k < samples.size(); ++k) {
      samples[k] = SampleValue(bytes.data() + k * sampleSize, format, swap);
      if (!std::isfinite(samples[k])) {
        error = "The SEG-Y file holds a sample that is not a finite number (" + trace + "): " + fileName;
        return false;
      }
    }
    read.push_back(std::move(samples));
    at += kTraceHeader + dataBytes;
  }
  if (!file.Error().empty()) {
    error = file.Error();
    return false;
  }
  if (read.size() < 2 || S < 2) {
    error = "The SEG-Y file holds fewer than two traces of two samples: " + fileName;
    return false;
  }
  traces = std::move(read);
  return true;
}

CanvasBitmap SegyPictureFromTraces(const ararofdoubleM& traces) {
  const ararofdoubleM v = BoxAverage(traces);
  const int T = static_cast<int>(v.size()), S = static_cast<int>(v[0].size());
  const int cx = std::max(1, (kMaxPixels - 1) / (T - 1)), cy = std::max(1, (kMaxPixels - 1) / (S - 1));
  const int width = cx * (T - 1) + 1, height = cy * (S - 1) + 1;

  arofdoubleM sorted;
  sorted.reserve(static_cast<std::size_t>(T) * S);
  for (const auto& trace : v) sorted.insert(sorted.end(), trace.begin(), trace.end());
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size(), k = static_cast<std::size_t>(std::nearbyint(0.02 * static_cast<double>(n)));
  const double lo = sorted[k], hi = sorted[n - 1 - k];

  std::vector<TColor> pixels(static_cast<std::size_t>(width) * height, 0);
  for (int j = 0; j + 1 < T; ++j)
    for (int s = 0; s + 1 < S; ++s)
      for (int a = 0; a <= cx; ++a) {
        if (a == cx && j + 2 < T) break;
        for (int b = 0; b <= cy; ++b) {
          if (b == cy && s + 2 < S) break;
          const double u = static_cast<double>(a) / cx, w = static_cast<double>(b) / cy;
          const double value = (1 - u) * ((1 - w) * v[j][s] + w * v[j][s + 1]) +
                               u * ((1 - w) * v[j + 1][s] + w * v[j + 1][s + 1]);
          const int g = hi == lo ? 0 : static_cast<int>(std::clamp(std::nearbyint(255 * (value - lo) / (hi - lo)), 0.0, 255.0));
          pixels[static_cast<std::size_t>(cy * s + b) * width + cx * j + a] = static_cast<TColor>(g | g << 8 | g << 16);
        }
      }
  return MakeCanvasBitmap(width, height, std::move(pixels));
}

bool ReadSegyPicture(const std::string& fileName, CanvasBitmap& picture, std::string& error) {
  ararofdoubleM traces;
  if (!ReadSegyTraces(fileName, traces, error)) return false;
  picture = SegyPictureFromTraces(traces);
  return true;
}

}  // namespace pelvanor
