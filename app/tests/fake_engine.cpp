// Stand-in engine for tests. Behaviour by the environment variable FAKE_ENGINE_MODE:
//   normal   : reports "AVX" and "noAVX", then per "calc64.bin" prints steps, a status, an update and
//              the end line; ends on "term.bin" (deleting it), like the real engine's idle loop.
//   split    : like normal, but writes every task line byte by byte.
//   silent   : writes nothing and sleeps for 30 s.
//   avxonly  : reports "AVX" and ends.
//   quiet    : ends at once without output.
//   deaf     : reports like normal but never looks at any file; sleeps for 30 s.
//   dies     : like normal until the first task, which it leaves after one step, ending with
//              exit code 3.
//   refuses  : like normal, but answers every task with the engine's task-error status and a reason.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
void Say(const std::string& text, bool bytewise) {
  if (!bytewise) {
    if (::write(1, text.data(), text.size()) < 0) std::exit(1);
    return;
  }
  for (char c : text) {
    if (::write(1, &c, 1) < 0) std::exit(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

int main() {
  const char* env = std::getenv("FAKE_ENGINE_MODE");
  std::string mode = env ? env : "normal";
  if (mode == "quiet") return 0;
  if (mode == "silent") {
    Sleep(30000);
    return 0;
  }
  Say("[[status]AVX\n", false);
  if (mode == "avxonly") return 0;
  Say("[[status]noAVX\n", false);
  if (mode == "deaf") {
    Sleep(30000);
    return 0;
  }
  const bool bytewise = mode == "split";
  for (;;) {
    if (std::filesystem::exists("calc64.bin")) {
      std::filesystem::remove("calc64.bin");
      if (mode == "dies") {
        Say("[[step] 45 \n", false);
        return 3;
      }
      if (mode == "refuses") {
        Say("[[status]Error in task file: not enough memory for this task, reading the points\n[[endcalculation]\n", false);
        continue;
      }
      Say("[[step] 45 \n[[step] 30 \n[[status]iteration 1\n", bytewise);
      std::FILE* result = std::fopen("resp64.bin", "wb");
      if (result) std::fclose(result);
      Say("[[mdupdate]\n[[step] 0 \n[[status]inversion done\n[[endcalculation]\n", bytewise);
      continue;
    }
    Sleep(20);
    if (std::filesystem::exists("term.bin")) {
      std::filesystem::remove("term.bin");
      return 0;
    }
  }
}
