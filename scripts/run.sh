#!/usr/bin/env bash
# Sets up, builds and starts the program Pelvanor (build/bin/Pelvanor), passing on its arguments
# (the project file to open; without one, the sample project examples/buried_block.pvn).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${PELVANOR_BUILD_DIR:-$root/build}"
if [ "$#" -eq 0 ]; then
  set -- "$root/examples/buried_block.pvn"
fi
exec "$build/bin/Pelvanor" "$@"
