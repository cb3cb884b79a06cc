#include "engine/status_lines.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

constexpr double kMissingValue = 123456789.0;

std::string FixedText(double x, int digits) {
  // Enough for 309 integer digits, the sign, the point and any digit count a double can need.
  char buffer[1200];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), x, std::chars_format::fixed, digits);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string FormatStatusNumber(double x, int decimals, bool extra) {
  if (x == kMissingValue) return "*";
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
  if (x == 0.0) return "0";
  if (x == std::nearbyint(x)) return FixedText(x, 0);
  int e = 0;
  if (extra) e = std::fabs(x) < 1.0 ? static_cast<int>(std::ceil(-std::log10(std::fabs(x)))) : 1;
  // |x| >= 2^-1074 keeps e below 325; the caps keep the text inside the buffer whatever decimals is.
  return FixedText(x, std::clamp(decimals, 0, 400) + e);
}

void StatusLines::Status(std::string_view text) {
  WriteLine("[[status]" + std::string(text));
}

void StatusLines::Step(double percent, int decimals, bool trailingBlank) {
  WriteLine("[[step] " + FormatStatusNumber(percent, decimals, true) + (trailingBlank ? " " : ""));
}

void StatusLines::ModelUpdate() {
  WriteLine("[[mdupdate]");
}

void StatusLines::EndCalculation() {
  WriteLine("[[endcalculation]");
}

bool StatusLines::ReaderGone() const {
  if (writeFoundReaderGone_) return true;
  if (fd_ < 0) return false;
  // A pipe whose read end is closed reports an error condition to poll, requested or not.
  pollfd output{fd_, 0, 0};
  return ::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

void StatusLines::WriteLine(std::string line) {
  line += '\n';
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EPIPE && !writeFoundReaderGone_.exchange(true) && onReaderGone_) onReaderGone_();
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace engine
