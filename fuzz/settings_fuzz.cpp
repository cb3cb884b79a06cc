// The settings file: every key of the sections the program uses is read, then one key written.
#include "fuzz/fuzz_input.h"
#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  IniFile ini(pelvanor::fuzz::InputFile("input.in", data, size));
  for (const char* section : {"common", "path", "RecentFiles", ""})
    for (const std::string& key : ini.ReadSection(section)) {
      ini.ReadString(section, key, "");
      ini.ReadInteger(section, key, 0);
      ini.ReadBool(section, key, false);
    }
  ini.WriteString("common", "server", "127.0.0.1");
  return 0;
}
