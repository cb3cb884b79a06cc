#pragma once
// The zipped project ".pvnz": one zlib stream (RFC 1950) of the ".pvn" bytes, compressed at zlib's
// best level in blocks of 1024 bytes. Read back as it inflates: the project decoder takes the
// records a block at a time, so nothing the size of the inflated stream is held.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "exchange/double_record.h"
#include "exchange/task_file.h"
#include "numerics/bounded_file.h"

namespace pelvanor::data {

// Block size of compression.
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
// Memory the content of the largest project takes as it is read (its points, survey lines, model
// and mesh, each array at the memory it takes): at most its bytes. The values, limits and nodes of
// the largest model take about the bytes of their records; the most points of a field, each on a
// survey line of its own, take 5.4 GB (336 bytes a point and its line for their 344 bytes of
// records).
inline constexpr std::uint64_t kMaxProjectContentBytes = kMaxInflatedProjectBytes;
// Largest zipped project: the largest project after deflate's worst growth of bytes that do not
// compress (zlib's compressBound), so a project of numbers that do not repeat can still be zipped.
inline constexpr std::uint64_t kMaxZippedProjectBytes = kMaxInflatedProjectBytes + (kMaxInflatedProjectBytes >> 12) +
                                                        (kMaxInflatedProjectBytes >> 14) +
                                                        (kMaxInflatedProjectBytes >> 25) + 13;
// Deflate codes at most 258 bytes in 2 bits, so a zlib stream inflates to at most this many times
// its own size.
inline constexpr std::uint64_t kMaxInflateRatio = 1032;

// The zlib stream of bytes at the best compression level. False with error set when zlib fails.
bool CompressProjectBytes(std::string_view bytes, std::string& compressed, std::string& error);

// The records of one zlib stream, inflated a block at a time as a reader takes them. The stream is
// refused (Next false, error set) when it is damaged or cut short, when bytes follow its end, when
// it does not end on a whole record and when it inflates beyond maxInflatedBytes; at most one block
// is inflated beyond what the reader took. One reader at a time.
class ZippedRecords final : public exchange::RecordSource {
 public:
  // The stream in the file (read a block at a time from its start; the file stays the caller's).
  ZippedRecords(BoundedFile& file, std::uint64_t maxInflatedBytes);
  // The stream in compressed (held by the caller while records are read).
  ZippedRecords(std::string_view compressed, std::uint64_t maxInflatedBytes);
  ~ZippedRecords() override;
  ZippedRecords(const ZippedRecords&) = delete;
  ZippedRecords& operator=(const ZippedRecords&) = delete;

  bool Next(std::span<const double>& block, std::string& error) override;
  // What the bound and the inflate ratio leave after the records handed out.
  std::uint64_t MostLeft() const override;
  // The inflate ratio bounds what follows by the compressed bytes: a count it allows is reserved.
  bool BacksCounts() const override { return true; }

 private:
  struct Stream;
  std::unique_ptr<Stream> s_;
};

}  // namespace pelvanor::data
