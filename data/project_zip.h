#pragma once
// The zipped project ".pvnz": one zlib stream (RFC 1950) of the ".pvn" bytes, compressed at zlib's
// best level in blocks of 1024 bytes. Pure functions, thread-safe.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/task_file.h"
#include "numerics/bounded_file.h"

namespace pelvanor::data {

// Block size of compression and inflation.
inline constexpr std::size_t kZipBlockBytes = 1024;
// Records a project holds per cell of its model at most: the values (1) and limits (2) of both
// parameters, the values and limits of both in each of the four stored models (24), the model's
// nodes written twice and the padded 3D node mesh (5 records a node, at most two nodes a cell for
// models of three or more layers: 30), and a count per innermost row of those 13 arrays (13).
inline constexpr std::uint64_t kProjectRecordsPerCell = 73;
// Largest project this program writes, and so reads (".pvn", or inflated from ".pvnz"): its
// largest model (exchange::kMaxModelCells cells, the largest the engine takes) with every stored
// model filled, and kDataFileBound for its points, boreholes, texts and settings.
inline constexpr std::size_t kMaxInflatedProjectBytes =
    exchange::kMaxModelCells * kProjectRecordsPerCell * 8 + kDataFileBound;

// The zlib stream of bytes at the best compression level. False with error set when zlib fails.
bool CompressProjectBytes(std::string_view bytes, std::string& compressed, std::string& error);

// Inflates one complete zlib stream. Refuses (false, error set, inflated unchanged) a damaged or
// incomplete stream, bytes after the end of the stream, and a stream whose output would exceed
// maxBytes; inflating stops at the bound, so a hostile stream never allocates more than maxBytes
// plus one block.
bool InflateProjectBytes(std::string_view compressed, std::size_t maxBytes, std::string& inflated, std::string& error);

// As InflateProjectBytes, straight into the little-endian double records of a project (no byte
// copy held beside them); also refuses output whose size is no multiple of 8 bytes. The stream is
// inflated twice: first only measured, so a stream beyond maxBytes, damaged or cut short is
// refused before anything is allocated for it; then into records of exactly its size.
bool InflateProjectRecords(std::string_view compressed, std::size_t maxBytes, std::vector<double>& records,
                           std::string& error);

// The first record of the stream, inflating no more than its first block. False when the stream
// is damaged or inflates to fewer than 8 bytes.
bool InflateFirstRecord(std::string_view compressed, double& first);

}  // namespace pelvanor::data
