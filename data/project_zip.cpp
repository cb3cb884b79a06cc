#include "data/project_zip.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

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
    const std::size_t take = std::min(kZipBlockBytes, bytes.size() - offset);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data() + offset));
    z.avail_in = static_cast<uInt>(take);
    offset += take;
    const int flush = offset == bytes.size() ? Z_FINISH : Z_NO_FLUSH;
    do {
      z.next_out = block;
      z.avail_out = sizeof block;
      status = deflate(&z, flush);
      if (status == Z_STREAM_ERROR) break;
      out.append(reinterpret_cast<char*>(block), sizeof block - z.avail_out);
    } while (z.avail_out == 0);
  } while (offset < bytes.size() && status != Z_STREAM_ERROR);
  deflateEnd(&z);
  if (status != Z_STREAM_END) {
    error = "zlib: compression failed";
    return false;
  }
  compressed = std::move(out);
  return true;
}

namespace {

// Inflates one complete zlib stream, handing every inflated block to append(bytes, count). Refuses
// a damaged or incomplete stream, bytes after its end, and output beyond maxBytes (inflation stops
// at the bound).
template <class Append>
bool Inflate(std::string_view compressed, std::size_t maxBytes, Append append, std::string& error) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    error = "zlib: cannot start inflation";
    return false;
  }
  unsigned char block[kZipBlockBytes];
  std::size_t offset = 0, total = 0;
  int status = Z_OK;
  bool tooLarge = false;
  while (status == Z_OK && !tooLarge) {
    if (z.avail_in == 0) {
      const std::size_t take = std::min(kZipBlockBytes, compressed.size() - offset);
      if (take == 0) break;
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + offset));
      z.avail_in = static_cast<uInt>(take);
      offset += take;
    }
    z.next_out = block;
    z.avail_out = sizeof block;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) break;
    const std::size_t produced = sizeof block - z.avail_out;
    tooLarge = total + produced > maxBytes;
    if (!tooLarge) append(block, produced);
    total += produced;
  }
  const bool trailing = z.avail_in != 0 || offset < compressed.size();
  inflateEnd(&z);
  if (tooLarge) {
    error = "zipped project is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  if (status != Z_STREAM_END || trailing) {
    error = "zipped project is damaged";
    return false;
  }
  return true;
}

}  // namespace

bool InflateProjectBytes(std::string_view compressed, std::size_t maxBytes, std::string& inflated, std::string& error) {
  std::string out;
  const auto append = [&](const unsigned char* bytes, std::size_t n) { out.append(reinterpret_cast<const char*>(bytes), n); };
  if (!Inflate(compressed, maxBytes, append, error)) return false;
  inflated = std::move(out);
  return true;
}

bool InflateProjectRecords(std::string_view compressed, std::size_t maxBytes, std::vector<double>& records,
                           std::string& error) {
  std::vector<double> out;
  std::size_t bytes = 0;
  const auto append = [&](const unsigned char* block, std::size_t n) {
    if (n == 0) return;
    out.resize((bytes + n + sizeof(double) - 1) / sizeof(double));
    std::memcpy(reinterpret_cast<unsigned char*>(out.data()) + bytes, block, n);
    bytes += n;
  };
  if (!Inflate(compressed, maxBytes, append, error)) return false;
  if (bytes % sizeof(double) != 0) {
    error = "zipped project is damaged";
    return false;
  }
  records = std::move(out);
  return true;
}

}  // namespace pelvanor::data
