#include "view3d/segy_picture.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/tests/hostile_files.h"
#include "platform/tests/temp_folder.h"

namespace pelvanor {
namespace {

const std::string Data = PELVANOR_TEST_DATA;

int Grey(const CanvasBitmap& b, int x, int y) { return b.Pixels[static_cast<std::size_t>(y) * b.Width + x] & 0xFF; }

// A big-endian IEEE SEG-Y file of traces x samples with value(j, s); the trace headers hold
// headerCount (0: use the file header's count), the file header fileCount.
std::string WriteSegy(const TempFolder& folder, const std::string& name, int traces, int samples,
                      double (*value)(int, int), int headerCount, int fileCount) {
  std::string bytes(3600, '\0');
  auto be16 = [](std::string& b, std::size_t at, int v) {
    b[at] = static_cast<char>(v >> 8);
    b[at + 1] = static_cast<char>(v & 0xFF);
  };
  be16(bytes, 3220, fileCount);
  be16(bytes, 3224, 5);
  for (int j = 0; j < traces; ++j) {
    std::string trace(240, '\0');
    be16(trace, 114, headerCount);
    for (int s = 0; s < samples; ++s) {
      const uint32_t w = std::bit_cast<uint32_t>(static_cast<float>(value(j, s)));
      for (int k = 3; k >= 0; --k) trace.push_back(static_cast<char>((w >> (8 * k)) & 0xFF));
    }
    bytes += trace;
  }
  const std::string path = folder.File(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

double Ramp(int j, int s) { return j + 0.01 * s; }
double OneNan(int j, int s) { return j == 1 && s == 2 ? std::nan("") : Ramp(j, s); }
double OneInfinity(int j, int s) { return j == 2 && s == 0 ? -HUGE_VAL : Ramp(j, s); }

TEST(IbmToIeeeSingle, KnownWords) {
  EXPECT_EQ(IbmToIeeeSingle(0x41100000, false), 1.0f);
  EXPECT_EQ(IbmToIeeeSingle(0xC2760000, false), -118.0f);
  EXPECT_EQ(IbmToIeeeSingle(0x00000000, false), 0.0f);
  EXPECT_EQ(IbmToIeeeSingle(0x41000000, false), 0.0f);  // fraction 0
  EXPECT_EQ(IbmToIeeeSingle(0x00001041, true), 1.0f);  // byte-swapped 0x41100000
  EXPECT_EQ(IbmToIeeeSingle(0x7FFFFFFF, false), std::numeric_limits<float>::max());  // 16^63: clamped
  EXPECT_EQ(IbmToIeeeSingle(0xFFFFFFFF, false), -std::numeric_limits<float>::max());
  EXPECT_EQ(IbmToIeeeSingle(std::bit_cast<uint32_t>(2.5f), false, false), 2.5f);  // IEEE taken as it is
  EXPECT_EQ(ByteSwap32(0x11223344), 0x44332211u);
}

// The three byte orders and number formats give one picture, whose node greys are numpy's.
TEST(ReadSegyPicture, SegyioFixturesMatchNumpy) {
  std::ifstream greysFile(Data + "/segy_greys.txt");
  std::vector<std::vector<int>> greys;
  for (std::string line; std::getline(greysFile, line);) {
    std::istringstream in(line);
    greys.emplace_back(std::istream_iterator<int>(in), std::istream_iterator<int>());
  }
  ASSERT_EQ(greys.size(), 12u);
  CanvasBitmap first;
  for (const char* name : {"be_ibm.sgy", "be_ieee.sgy", "le_ieee.sgy"}) {
    SCOPED_TRACE(name);
    CanvasBitmap b;
    std::string error;
    ASSERT_TRUE(ReadSegyPicture(Data + "/" + name, b, error)) << error;
    // 12 traces: 18 pixels per interval (199 wide); 20 samples: 10 per interval (191 high).
    ASSERT_EQ(b.Width, 199);
    ASSERT_EQ(b.Height, 191);
    for (int j = 0; j < 12; ++j)
      for (int s = 0; s < 20; ++s) ASSERT_EQ(Grey(b, 18 * j, 10 * s), greys[j][s]) << j << "," << s;
    if (first.Empty()) first = b;
    EXPECT_EQ(b.Pixels, first.Pixels);
  }
}

TEST(ReadSegyPicture, SampleCountFromTheFileHeaderWhenTheTraceHoldsZero) {
  TempFolder folder;
  std::string error;
  CanvasBitmap own, fromFile;
  ASSERT_TRUE(ReadSegyPicture(WriteSegy(folder, "own.sgy", 5, 30, Ramp, 30, 0), own, error)) << error;
  ASSERT_TRUE(ReadSegyPicture(WriteSegy(folder, "file.sgy", 5, 30, Ramp, 0, 30), fromFile, error)) << error;
  EXPECT_EQ(own.Pixels, fromFile.Pixels);
  EXPECT_EQ(own.Height, 6 * 29 + 1);
}

// Box averaging and the pixel steps: (traces, samples) -> (width, height).
TEST(ReadSegyPicture, PictureSizes) {
  struct Case {
    int traces, samples, width, height;
  } cases[] = {{50, 20, 197, 191}, {300, 20, 200, 191}, {3, 1000, 199, 400}, {2, 20, 200, 191}, {201, 401, 200, 400}};
  TempFolder folder;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.traces) + " x " + std::to_string(c.samples));
    CanvasBitmap b;
    std::string error;
    ASSERT_TRUE(ReadSegyPicture(WriteSegy(folder, "size.sgy", c.traces, c.samples, Ramp, c.samples, 0), b, error));
    EXPECT_EQ(b.Width, c.width);
    EXPECT_EQ(b.Height, c.height);
  }
}

TEST(SegyPictureFromTraces, BoxMeansBilinearFillAndClipping) {
  // 1000 samples average to 400 bins of 2 or 3 samples: bin b holds samples k with k*400/1000 = b.
  ararofdoubleM traces(2, arofdoubleM(1000));
  for (int s = 0; s < 1000; ++s) traces[0][s] = traces[1][s] = s;
  CanvasBitmap b = SegyPictureFromTraces(traces);
  ASSERT_EQ(b.Height, 400);
  // Bin 0 = mean(0, 1, 2) = 1, bin 1 = mean(3, 4) = 3.5, bin 399 = mean(997, 998, 999) = 998.
  // n = 800 values, k = 16: lo = bin 8, hi = bin 391 (each twice in the list).
  auto bin = [](int b) {
    double sum = 0;
    int n = 0;
    for (int k = 0; k < 1000; ++k)
      if (k * 400 / 1000 == b) sum += k, ++n;
    return sum / n;
  };
  const double lo = bin(8), hi = bin(391);
  for (int row : {0, 8, 100, 250, 391, 399}) {
    const int g = static_cast<int>(std::clamp(std::nearbyint(255 * (bin(row) - lo) / (hi - lo)), 0.0, 255.0));
    EXPECT_EQ(Grey(b, 0, row), g) << row;
  }
  EXPECT_EQ(Grey(b, 0, 0), 0);      // clipped ends saturate
  EXPECT_EQ(Grey(b, 0, 399), 255);
  // Bilinear between traces: a 2 x 2 grid 0, 10 / 20, 30 with 2 % of 4 values clipping none.
  b = SegyPictureFromTraces({{0, 10}, {20, 30}});
  ASSERT_EQ(b.Width, 200);
  EXPECT_EQ(Grey(b, 0, 0), 0);
  EXPECT_EQ(Grey(b, 199, 199), 255);
  EXPECT_EQ(Grey(b, 199, 0), 170);  // 20 of 0..30
  EXPECT_EQ(Grey(b, 99, 99), static_cast<int>(std::nearbyint(255 * (20 * 99 / 199.0 + 10 * 99 / 199.0) / 30)));
  // One value everywhere: black.
  b = SegyPictureFromTraces({{4, 4}, {4, 4}});
  EXPECT_EQ(Grey(b, 100, 100), 0);
}

// Traces shorter than the first are pictured as if padded with zeros, box means included: the
// picture of the traces as read is the picture of the padded grid.
TEST(SegyPictureFromTraces, ShortTracesArePicturedAsPaddedWithZeros) {
  const struct {
    const char* name;
    std::size_t traces, first;
  } cases[] = {{"no box means", 12, 20}, {"box means of traces and samples", 301, 1001}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ararofdoubleM held(c.traces), padded(c.traces);
    for (std::size_t j = 0; j < c.traces; ++j) {
      const std::size_t n = j == 0 ? c.first : (j * 7919) % (c.first + 1);
      for (std::size_t s = 0; s < n; ++s) held[j].push_back(std::sin(0.37 * static_cast<double>(j) + 0.011 * s) + 1.5);
      padded[j] = held[j];
      padded[j].resize(c.first, 0.0);
    }
    const CanvasBitmap fromHeld = SegyPictureFromTraces(held), fromPadded = SegyPictureFromTraces(padded);
    EXPECT_EQ(fromHeld.Width, fromPadded.Width);
    EXPECT_EQ(fromHeld.Height, fromPadded.Height);
    EXPECT_EQ(fromHeld.Pixels, fromPadded.Pixels);
  }
}

// Three traces of 100 samples (640 bytes each, the last from byte 4880) cut anywhere after the
// file header: refused naming what is missing, never read as a file of fewer traces.
TEST(ReadSegyTraces, FilesCutShortAreRefusedNamingWhatIsMissing) {
  TempFolder folder;
  const std::string whole = WriteSegy(folder, "whole.sgy", 3, 100, Ramp, 100, 0);
  const std::string path = folder.File("cut.sgy");
  const auto trace3 = [](int held) {
    return "ends inside trace 3, which needs 640 bytes for its 100 samples; the file holds " + std::to_string(held) +
           " of them: ";
  };
  const struct {
    std::uint64_t size;
    std::string reason;
  } cases[] = {
      {3500, "ends inside its 3600-byte file header (it holds 3500 bytes): "},
      {3900, "ends inside trace 1, which needs 640 bytes for its 100 samples; the file holds 300 of them: "},
      {4880 + 100, "ends inside the header of trace 3, which needs 240 bytes; the file holds 100 of them: "},
      {4880 + 241, trace3(241)},  // one byte of the samples
      {4880 + 280, trace3(280)},
      {4880 + 600, trace3(600)},
      {4880 + 639, trace3(639)},  // one byte short
      {5520 + 1, "ends inside the header of trace 4, which needs 240 bytes; the file holds 1 of them: "},  // a byte more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    std::filesystem::copy_file(whole, path, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, c.size);
    ararofdoubleM traces{{7, 7}};
    std::string error;
    EXPECT_FALSE(ReadSegyTraces(path, traces, error));
    EXPECT_EQ(error, "The SEG-Y file " + c.reason + path);
    EXPECT_EQ(traces, (ararofdoubleM{{7, 7}}));
  }
  ararofdoubleM traces;
  std::string error;
  ASSERT_TRUE(ReadSegyTraces(whole, traces, error)) << error;
  EXPECT_EQ(traces.size(), 3u);
}

TEST(ReadSegyTraces, TracesOfOtherLengthsHeldToTheFirstsAndBadFilesRefused) {
  TempFolder folder;
  std::string error;
  ararofdoubleM traces;
  std::string path;

  // A second trace of another length after a first of 60 samples (each trace one value): a shorter
  // one is held as its samples and pictured as if padded with zeros, a longer one is cut to 60;
  // the third, of 60 again, is read at its own count. The picture has the first trace's rows: 3
  // pixels a sample interval, 178 high. Its last row shows each trace's sample 60 (columns 0, 99
  // and 198): of the 180 values 2 % (4) are clipped at each end, so the greys span 1 to 3 with the
  // longer trace (its 2 is grey 128) and 0 to 3 with the shorter one (its padding 0 is black).
  std::string bytes(3600, '\0');
  bytes[3225] = 5;
  auto trace = [&](int n, float v) {
    std::string t(240, '\0');
    t[115] = static_cast<char>(n);
    for (int s = 0; s < n; ++s) {
      const uint32_t w = std::bit_cast<uint32_t>(v);
      for (int k = 3; k >= 0; --k) t.push_back(static_cast<char>((w >> (8 * k)) & 0xFF));
    }
    return t;
  };
  const struct {
    const char* name;
    int second;
    std::size_t held;
    int lastRow[3];  // the greys of the three traces' sample 60
  } lengths[] = {{"shorter", 30, 30, {85, 0, 255}}, {"longer", 90, 60, {0, 128, 255}}};
  for (const auto& c : lengths) {
    SCOPED_TRACE(c.name);
    path = folder.File(std::string(c.name) + ".sgy");
    std::ofstream(path, std::ios::binary) << bytes + trace(60, 1) + trace(c.second, 2) + trace(60, 3);
    ASSERT_TRUE(ReadSegyTraces(path, traces, error)) << error;
    ASSERT_EQ(traces.size(), 3u);
    // Checked before the picture is made of them: a trace held longer than the first is pictured
    // past the picture's rows.
    ASSERT_EQ(traces[1].size(), c.held);
    EXPECT_EQ(traces[1], arofdoubleM(c.held, 2.0));
    EXPECT_EQ(traces[2], arofdoubleM(60, 3.0));
    CanvasBitmap picture;
    ASSERT_TRUE(ReadSegyPicture(path, picture, error)) << error;
    ASSERT_EQ(picture.Width, 199);
    ASSERT_EQ(picture.Height, 178);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(Grey(picture, 99 * j, 177), c.lastRow[j]) << j;
  }

  const ararofdoubleM kept = traces;
  for (const std::string& bad : {WriteSegy(folder, "zero.sgy", 4, 10, Ramp, 0, 0),  // no sample count anywhere
                                 WriteSegy(folder, "one.sgy", 1, 10, Ramp, 10, 0),   // one trace
                                 WriteSegy(folder, "flat.sgy", 4, 1, Ramp, 1, 0),    // one sample
                                 WriteSegy(folder, "nan.sgy", 4, 10, OneNan, 10, 0),
                                 WriteSegy(folder, "inf.sgy", 4, 10, OneInfinity, 10, 0),
                                 folder.File("missing.sgy")}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ReadSegyTraces(bad, traces, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(traces, kept);
  }
  // Absurd counts: a header claiming 65535 samples in a small file reads nothing past the end.
  path = WriteSegy(folder, "absurd.sgy", 3, 10, Ramp, 65535, 0);
  EXPECT_FALSE(ReadSegyTraces(path, traces, error));
  path = folder.File("short_header.sgy");
  std::ofstream(path, std::ios::binary) << std::string(100, '\x7f');
  EXPECT_FALSE(ReadSegyTraces(path, traces, error));
}

// A picture is made of every trace at the first trace's length: a long first trace followed by
// many traces of one sample needs more than the bound and is refused as soon as that shows.
TEST(ReadSegyTraces, FilesNeedingMoreSamplesThanTheBoundAreRefused) {
  TempFolder folder;
  std::string bytes(3600, '\0');
  bytes[3225] = 5;
  auto trace = [](int n) {
    std::string t(240 + 4 * static_cast<std::size_t>(n), '\0');
    t[114] = static_cast<char>(n >> 8);
    t[115] = static_cast<char>(n & 0xFF);
    return t;
  };
  const int first = 65535;
  const auto needed = static_cast<int>(SegyMaxSamples / first) + 1;  // traces that pass the bound
  // count traces: a long first and a long last one (the reader stops 300 bytes before the end),
  // one sample each in between.
  auto file = [&](int count) {
    std::string all = bytes + trace(first);
    for (int j = 2; j < count; ++j) all += trace(1);
    const std::string path = folder.File("padded" + std::to_string(count) + ".sgy");
    std::ofstream(path, std::ios::binary) << all + trace(first);
    return path;
  };
  const std::string path = file(needed);
  ararofdoubleM traces{{1, 2}, {3, 4}};
  std::string error;
  EXPECT_FALSE(ReadSegyTraces(path, traces, error));
  EXPECT_EQ(error, "The SEG-Y file holds more than 50 million samples, the most a picture is made of: " + path);
  EXPECT_EQ(traces, (ararofdoubleM{{1, 2}, {3, 4}}));
  // The file (a quarter of a megabyte) is refused holding what the file holds, not the 400 MB of
  // padded traces.
  const auto end = testing::RunUnderLimits(32 << 20, 10, [&] {
    ararofdoubleM read;
    return !ReadSegyTraces(path, read, error);
  });
  EXPECT_EQ(end, testing::ChildEnd::WorkSucceeded) << testing::Describe(end);
  // One trace fewer stays within the bound.
  EXPECT_TRUE(ReadSegyTraces(file(needed - 1), traces, error)) << error;
  EXPECT_EQ(traces.size(), static_cast<std::size_t>(needed - 1));
}

}  // namespace
}  // namespace pelvanor
