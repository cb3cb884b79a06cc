#!/usr/bin/env bash
# Configures and builds both programs into build/ (programs in build/bin, the program folder).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PELVANOR_BUILD_DIR:-$root/build}"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${PELVANOR_BUILD_TYPE:-Release}" "${launcher[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
