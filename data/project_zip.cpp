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
// at the bound). When append returns false, inflation stops there and succeeds.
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
  bool tooLarge = false, stopped = false;
  while (status == Z_OK && !tooLarge && !stopped) {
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
    if (!tooLarge) stopped = !append(block, produced);
    total += produced;
  }
  const bool trailing = z.avail_in != 0 || offset < compressed.size();
  inflateEnd(&z);
  if (stopped) return true;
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
  const auto append = [&](const unsigned char* bytes, std::size_t n) {
    out.append(reinterpret_cast<const char*>(bytes), n);
    return true;
  };
  if (!Inflate(compressed, maxBytes, append, error)) return false;
  inflated = std::move(out);
  return true;
}

bool InflateProjectRecords(std::string_view compressed, std::size_t maxBytes, std::vector<double>& records,
                           std::string& error) {
  std::size_t size = 0;
  const auto measure = [&size](const unsigned char*, std::size_t n) {
    size += n;
    return true;
  };
  if (!Inflate(compressed, maxBytes, measure, error)) return false;
  if (size % sizeof(double) != 0) {
    error = "zipped project is damaged";
    return false;
  }
  std::vector<double> out(size / sizeof(double));
  std::size_t at = 0;
  const auto copy = [&](const unsigned char* block, std::size_t n) {
    std::memcpy(reinterpret_cast<unsigned char*>(out.data()) + at, block, n);
    at += n;
    return true;
  };
  if (!Inflate(compressed, size, copy, error)) return false;
  records = std::move(out);
  return true;
}

bool InflateFirstRecord(std::string_view compressed, double& first) {
  std::string bytes, error;
  const auto take = [&bytes](const unsigned char* block, std::size_t n) {
    bytes.append(reinterpret_cast<const char*>(block), n);
    return bytes.size() < sizeof(double);
  };
  if (!Inflate(compressed, kMaxInflatedProjectBytes, take, error) || bytes.size() < sizeof(double)) return false;
  std::memcpy(&first, bytes.data(), sizeof(double));
  return true;
}

}  // namespace pelvanor::data
