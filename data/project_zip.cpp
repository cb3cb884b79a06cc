/*
 * Compresses project bytes into one zlib stream, and inflates such a stream back into records for
 * the project decoder a block at a time. ZippedRecords keeps its zlib state, its source (a
 * BoundedFile read in 64 KB pieces, or a caller's byte view) and its counters in a private Stream.
 * Each Next call refills one buffer of doubles, carries a part record over to the next call and
 * checks the bounds. A problem is recorded once and reported on the call after the records
 * inflated before it. MostLeft turns the same counters into an upper bound on the records still to
 * come.
 */
#include "data/project_zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pelvanor::data {

bool CompressProjectBytes(std::string_view bytes, std::string& compressed, std::string& error) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) {
    error = "zlib: cannot start compression";
    return false;
  }
  std::string out;
  unsigned char block[kZipBlockBytes];
  std::size_t offset = 0;
  int status = Z_OK;
  do {
    // Input goes in kZipBlockBytes pieces, and Z_FINISH comes only with the last: 2500 bytes go in
    // as 1024, 1024 and 452. Empty input finishes at once with a zero-byte piece.
    const std::size_t take = std::min(kZipBlockBytes, bytes.size() - offset);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
    z.avail_in = static_cast<uInt>(take);
    offset += take;
    const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
    // Output is drained until deflate leaves room in the block, so nothing stays pending inside
    // zlib.
    do {
      z.next_out = block;
      z.avail_out = sizeof block;
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) break;
      out.append(reinterpret_cast<char*>(block), sizeof block - z.avail_out);
    } while (z.avail_out == 0);
  } while (offset < bytes.size() && status != Z_STREAM_ERROR);
  deflateEnd(&z);
  // Only a finished stream counts as success; on failure, compressed is left as it was.
  if (status != Z_STREAM_END) {
    error = "zlib: compression failed";
    return false;
  }
  compressed = std::move(out);
  return true;
}

namespace {
// Compressed bytes read at a time, and records inflated at a time.
constexpr std::size_t kInputBlockBytes = 64 * 1024;
constexpr std::size_t kOutputBlockRecords = 8 * 1024;
}  // namespace

struct ZippedRecords::Stream {
  Stream(BoundedFile* fromFile, std::string_view fromBytes, std::uint64_t maxBytes)
      : file(fromFile), bytes(fromBytes), compressedSize(file ? file->Size() : bytes.size()), maxInflated(maxBytes) {
    if (file) input.resize(kInputBlockBytes);
    // When inflateInit fails, every Next call reports it and nothing is inflated.
    started = inflateInit(&z) == Z_OK;
  }
  ~Stream() {
    if (started) inflateEnd(&z);
  }
  // Hands the next n compressed bytes to zlib.
  bool ReadInput(std::size_t n, std::string& error) {
    // A stream read from a file has no bytes in memory: no offset is taken of their empty view.
    const unsigned char* chunk = input.data();
    if (file) {
      if (!file->ReadAt(compressedRead, input.data(), n, error)) return false;
    } else {
      chunk = reinterpret_cast<const unsigned char*>(bytes.data()) + compressedRead;
    }
    compressedRead += n;
    z.next_in = const_cast<Bytef*>(chunk);
    z.avail_in = static_cast<uInt>(n);
    return true;
  }

  BoundedFile* file;       // the stream's file, or
  std::string_view bytes;  // the stream itself
  std::vector<unsigned char> input;
  std::uint64_t compressedSize = 0, compressedRead = 0;
  std::uint64_t maxInflated = 0, inflated = 0, handedOut = 0;
  z_stream z{};
  bool started = false, ended = false;
  std::vector<double> out = std::vector<double>(kOutputBlockRecords);
  // Example: filled 20 bytes gives 2 whole records, carry 4 and carryAt 16.
  std::size_t carry = 0, carryAt = 0;  // bytes of a part record after the last block, and where
  std::string problem;                 // why the stream is refused, once it is
};

ZippedRecords::ZippedRecords(BoundedFile& file, std::uint64_t maxInflatedBytes)
    : s_(std::make_unique<Stream>(&file, std::string_view(), maxInflatedBytes)) {}

ZippedRecords::ZippedRecords(std::string_view compressed, std::uint64_t maxInflatedBytes)
    : s_(std::make_unique<Stream>(nullptr, compressed, maxInflatedBytes)) {}

ZippedRecords::~ZippedRecords() = default;

bool ZippedRecords::Next(std::span<const double>& block, std::string& error) {
  Stream& s = *s_;
  if (!s.started) s.problem = "zlib: cannot start inflation";
  if (!s.problem.empty()) {
    error = s.problem;
    return false;
  }
  auto* out = reinterpret_cast<unsigned char*>(s.out.data());
  const std::size_t capacity = s.out.size() * sizeof(double);
  // The leftover bytes of a part record move to the buffer's start, so the next block again begins
  // on a record boundary.
  std::memmove(out, out + s.carryAt, s.carry);
  std::size_t filled = s.carry;
  while (filled < capacity && !s.ended && s.problem.empty()) {
    if (s.z.avail_in == 0) {
      // At most the compressed bytes left; none left before the stream's end means the input was
      // cut short. A failed file read stores its error in problem.
      const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(kInputBlockBytes, s.compressedSize - s.compressedRead));
      if (n == 0) s.problem = "the zipped stream is cut short";
      if (n == 0 || !s.ReadInput(n, s.problem)) break;
    }
    s.z.next_out = out + filled;
    s.z.avail_out = static_cast<uInt>(capacity - filled);
    const int status = inflate(&s.z, Z_NO_FLUSH);
    filled = capacity - s.z.avail_out;
    if (status == Z_STREAM_END) s.ended = true;
    else if (status != Z_OK) s.problem = "the zipped stream is damaged";
  }
  // The carried bytes were counted on the earlier call, so only new output is added.
  s.inflated += filled - s.carry;
  std::size_t whole = filled / sizeof(double);
  s.carry = filled % sizeof(double);
  s.carryAt = whole * sizeof(double);
  if (s.inflated > s.maxInflated) {
    s.problem = "it inflates to more than " + std::to_string(s.maxInflated) + " bytes";
    // Records past the bound are withheld: with maxInflated 100 and handedOut 80, only 20/8 = 2
    // records go out.
    whole = static_cast<std::size_t>(std::min<std::uint64_t>(whole, (s.maxInflated - s.handedOut) / sizeof(double)));
  }
  // A finished stream with compressed bytes still unread, buffered or in the file, has trailing
  // bytes.
  if (s.ended && (s.z.avail_in != 0 || s.compressedRead < s.compressedSize))
    s.problem = "bytes follow the end of the zipped stream";
  if (s.ended && whole == 0 && s.carry != 0) s.problem = "the zipped stream ends inside a record";
  // The records inflated before a problem are handed out first; the problem comes with the next call.
  if (whole == 0 && !s.problem.empty()) {
    error = s.problem;
    return false;
  }
  s.handedOut += whole * sizeof(double);
  block = {s.out.data(), whole};
  return true;
}

std::uint64_t ZippedRecords::MostLeft() const {
  // Example: 1000 compressed bytes with a larger maxInflated give a limit of 1,032,000 bytes;
  // after 32,000 handed out, 125,000 records remain. The inner min keeps the subtraction from
  // wrapping.
  const std::uint64_t limit = std::min(s_->maxInflated, kMaxInflateRatio * s_->compressedSize);
  return (limit - std::min(limit, s_->handedOut)) / sizeof(double);
}

}  // namespace pelvanor::data
