#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# in build-fuzz/ and runs them, each on a seed corpus written by the project's own writers.
#   scripts/fuzz.sh [target|all] [seconds per target]      (defaults: all, 20)
# Inputs found to add coverage are kept in build-fuzz/corpus/<target>; a crash, a sanitizer report
# or an input slower than 30 s leaves its input in build-fuzz/crashes/ and makes the script fail,
# as does any file a target leaves there during its run (whatever its exit status).
# (A picture at the pixel bound takes seconds to decode under the sanitizers: the time limit and
# the time above which libFuzzer keeps an input as slow are for endless loops, not bounded work.)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${PELVANOR_FUZZ_BUILD_DIR:-$root/build-fuzz}"
which="${1:-all}"
seconds="${2:-20}"

"$root/scripts/setup.sh"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
# -O1: the sanitizers' usual level, and a quicker build than -O3.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DPELVANOR_FUZZ=ON -DPELVANOR_TSAN_STRESS=OFF \
  "${launcher[@]}" >/dev/null
mapfile -t targets < "$build/fuzz/targets.txt"
if [ "$which" != all ]; then targets=("$which"); fi
cmake --build "$build" -j "$(nproc)" --target make_seeds "${targets[@]/%/_fuzz}"

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/make_seeds" "$seeds"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Readers that take a file name get the input as a file in the target's working folder: on a
# memory file system when there is one (a disk costs milliseconds per input).
scratch=$(mktemp -d -p "$([ -d /dev/shm ] && echo /dev/shm || echo "$build")" pelvanor_fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
# libFuzzer lets inputs grow to the largest seed (at least 4096 bytes); the DXF target may grow
# past its 64 KiB random seed, so that mutated inputs keep lines longer than dxflib's buffer.
declare -A max_len=([dxf]=131072)
failed=()
summary=()
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t" work="$scratch/$t"
  mkdir -p "$corpus" "$work" "$build/crashes" "$build/run" "$seeds/$t"
  echo "fuzz: $t for $seconds s"
  log="$build/run/$t.log"
  started="$build/run/$t.started"
  touch "$started"
  status=0
  length=()
  if [ -n "${max_len[$t]:-}" ]; then length=(-max_len="${max_len[$t]}"); fi
  (cd "$work" && "$build/fuzz/${t}_fuzz" -max_total_time="$seconds" "${length[@]}" -timeout=30 -report_slow_units=30 -rss_limit_mb=2048 \
     -print_final_stats=1 -artifact_prefix="$build/crashes/$t-" "$corpus" "$seeds/$t") >"$log" 2>&1 || status=$?
  mapfile -t left < <(find "$build/crashes" -maxdepth 1 -type f -name "$t-*" -newer "$started")
  if [ "$status" -eq 0 ] && [ ${#left[@]} -ne 0 ]; then
    echo "fuzz: $t left ${left[*]}" >>"$log"
    status=1
  fi
  if [ "$status" -eq 0 ]; then
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    summary+=("$t: ${rate:-?} executions per second")
  else
    tail -n 40 "$log"
    failed+=("$t")
    summary+=("$t: FAILED (see $log)")
  fi
done
printf 'fuzz: %s\n' "${summary[@]}"
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed targets: ${failed[*]}" >&2
  exit 1
fi
