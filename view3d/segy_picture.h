#pragma once
// SEG-Y files (".sgy") as grey-scale pictures: traces left to right, samples top to bottom, the
// grey levels spanning the value range with 2 % clipped at each end. Only these fields are read
// (0-based byte offsets): 3220 samples per trace (u16), 3224 sample format (16-bit: 1 IBM float,
// 2 int32, 3 int16, 5 IEEE float), traces from 3600, each with its sample count at +114 (u16,
// 0 = the count at 3220) and its samples at +240. The format code read little-endian and lying
// outside 1..8 marks a big-endian file: then every field and sample is byte-swapped.
// The file is outside input: every read stays within the file.

#include <cstdint>
#include <string>

#include "numerics/arrays.h"
#include "view3d/canvas_bitmap.h"

namespace pelvanor {

// At most this many traces are read; further traces are ignored.
inline constexpr int SegyMaxTraces = 32000;
// At most this many samples (traces times the first trace's sample count) are held; a file that
// needs more is refused.
inline constexpr std::uint64_t SegyMaxSamples = 50'000'000;

// The 32-bit word with its four bytes reversed.
uint32_t ByteSwap32(uint32_t word);

// An IBM single-precision hexadecimal float as an IEEE float (byte-swapped first when swap is set;
// with convert off the word is taken as IEEE bits). An exponent field or fraction of 0 gives 0;
// magnitudes beyond single precision are clamped to the largest float of that sign.
float IbmToIeeeSingle(uint32_t word, bool swap, bool convert = true);

// The traces of a SEG-Y file, [trace][sample], every trace at most as long as the first: longer
// ones cut, shorter ones held as they are (the picture takes their missing samples as zeros). The
// file must be its 3600-byte header followed by whole
// traces (240-byte header and the samples its count declares) up to its end, or up to trace
// SegyMaxTraces. False, with error set and traces unchanged, when the file cannot be read
// (BoundedFile), ends inside its header or a trace (the message names the trace and the bytes it
// needs), needs more than SegyMaxSamples samples (traces times the first trace's count), or holds fewer than two traces or fewer than two
// samples per trace (a sample count of 0 in both places included).
bool ReadSegyTraces(const std::string& fileName, ararofdoubleM& traces, std::string& error);

// The grey picture of traces [trace][sample] (at least 2 x 2), every trace as long as the first
// (missing samples of a shorter one taken as zeros): boxes averaged down to at most 200
// traces and 400 samples, then cx pixels per trace interval and cy per sample interval (the
// largest steps keeping each side at most 200 pixels, at least 1), bilinear in between.
CanvasBitmap SegyPictureFromTraces(const ararofdoubleM& traces);

// ReadSegyTraces, then SegyPictureFromTraces; false (picture unchanged) when the file is refused.
bool ReadSegyPicture(const std::string& fileName, CanvasBitmap& picture, std::string& error);

}  // namespace pelvanor
