#pragma once
// The messages the main window shows after starting and probing the engine.

#include <string>
#include <vector>

// The engine file's name in the program folder.
inline constexpr const char* EngineFileName = "pelvanor64";

// What start-up learnt about the engine.
struct EngineStartReport {
  bool EngineFileExists = false;  // the engine file is in the program folder
  int ProbeResult = -1;           // ProbeEngineAvx: -1 no verdict, 0 "avx" only, 1 AVX, 2 no AVX
  bool EngineRunning = false;     // an engine process runs after the probe
  std::string StartFailure;       // why starting failed (system error text); empty when it started
  std::string EndDescription;     // how the engine ended ("exit code 1", "signal 9"); may be empty
  std::string FirstOutputLine;    // first line the engine wrote; may be empty
};

// The messages to show, in order: the AVX2 hint when the probe returned 0; then "pelvanor64 not
// found" when the file is missing, or else, when the probe found no verdict and no engine runs, why
// the engine does not run (could not be started, or ended without reporting its status).
std::vector<std::string> StartupMessages(const EngineStartReport& report);

// Status panel 3 text at start-up.
inline constexpr const char* RightClickHintText = "Use right click on mainmenu for hints";
