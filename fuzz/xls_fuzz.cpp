// The .xls reader (BIFF through libfreexl) of the import.
//
// The reader runs libfreexl in a forked child: a file that makes the library fail ends the child,
// and the reader answers "not readable". That containment is what is tested here, so the child
// keeps the fork rather than reading in this process under fuzzing. The child inherits
// libFuzzer's crash handlers, though, which would write the child's input to the crashes folder as
// if this program had failed while the run passes; the child drops them right after the fork.
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>

#include <cstdlib>

#include "data/spreadsheet_reader.h"
#include "fuzz/fuzz_input.h"

namespace {

void DropFuzzerHandlersInChild() {
  __sanitizer_set_death_callback(nullptr);
  for (int s : {SIGSEGV, SIGBUS, SIGABRT, SIGILL, SIGFPE, SIGXFSZ, SIGALRM, SIGINT, SIGTERM, SIGUSR1, SIGUSR2})
    ::signal(s, SIG_DFL);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ::pthread_atfork(nullptr, nullptr, DropFuzzerHandlersInChild);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pelvanor::data::TextTable table = {{"kept"}};
  std::string error;
  const bool read = pelvanor::data::ReadXlsTable(pelvanor::fuzz::InputFile("input.xls", data, size), table, error);
  if (!read && (table != pelvanor::data::TextTable{{"kept"}} || error.empty())) std::abort();
  return 0;
}
