#!/usr/bin/env bash
# Sets up, builds and starts the program Pelvanor (build/bin/Pelvanor), passing on its arguments
# (the project file to open).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${PELVANOR_BUILD_DIR:-$root/build}"
exec "$build/bin/Pelvanor" "$@"
