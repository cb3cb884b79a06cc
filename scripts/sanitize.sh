#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/ and runs the whole test suite there (the "stress" label excepted). Any sanitizer
# report fails its test. Not part of CI: the build takes about twice as long as the normal one.
#   scripts/sanitize.sh [ctest arguments...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PELVANOR_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
"$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DPELVANOR_SANITIZE=ON -DPELVANOR_TSAN_STRESS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" -j "${PELVANOR_JOBS:-$(nproc)}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
cd "$build"
# The OpenGL tests run under Xvfb, where the X, D-Bus and Mesa libraries keep memory to the end:
# they run without leak detection (the other sanitizer checks stay on).
status=0
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}" \
  ctest --output-on-failure -j "$(nproc)" -LE 'stress|gl' "$@" || status=1
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}" \
  ctest --output-on-failure -j "$(nproc)" -L gl -LE stress "$@" || status=1
exit $status
