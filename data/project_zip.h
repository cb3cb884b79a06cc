#pragma once
// The zipped project ".pvnz": one zlib stream (RFC 1950) of the ".pvn" bytes, compressed at zlib's
// best level in blocks of 1024 bytes. Pure functions, thread-safe.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pelvanor::data {

// Block size of compression and inflation.
inline constexpr std::size_t kZipBlockBytes = 1024;
// Largest project inflated from a ".pvnz" file; a stream that inflates beyond it is refused.
inline constexpr std::size_t kMaxInflatedProjectBytes = std::size_t{1} << 30;

// The zlib stream of bytes at the best compression level. False with error set when zlib fails.
bool CompressProjectBytes(std::string_view bytes, std::string& compressed, std::string& error);

// Inflates one complete zlib stream. Refuses (false, error set, inflated unchanged) a damaged or
// incomplete stream, bytes after the end of the stream, and a stream whose output would exceed
// maxBytes; inflating stops at the bound, so a hostile stream never allocates more than maxBytes
// plus one block.
bool InflateProjectBytes(std::string_view compressed, std::size_t maxBytes, std::string& inflated, std::string& error);

// As InflateProjectBytes, straight into the little-endian double records of a project (no byte
// copy held beside them); also refuses output whose size is no multiple of 8 bytes.
bool InflateProjectRecords(std::string_view compressed, std::size_t maxBytes, std::vector<double>& records,
                           std::string& error);

}  // namespace pelvanor::data
