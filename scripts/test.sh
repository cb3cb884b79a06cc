#!/usr/bin/env bash
# Sets up, builds and runs every test. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${PELVANOR_BUILD_DIR:-$root/build}"
cd "$build"
# The slow stress runs carry the label "stress" and run only on request.
ctest --output-on-failure -j "$(nproc)" -LE stress "$@"
