#!/usr/bin/env bash
# Sets up, builds, starts Pelvanor under a virtual X server (Xvfb) and saves a picture of its main
# window as docs/main_window.png (or the file given as the first argument), with the sample project
# examples/buried_block.pvn opened (or the file given as the second argument).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${PELVANOR_BUILD_DIR:-$root/build}"
output="${1:-$root/docs/main_window.png}"
opened="${2:-$root/examples/buried_block.pvn}"
mkdir -p "$(dirname "$output")"
xvfb-run -a -s "-screen 0 1280x800x24 -br" \
  /usr/bin/python3 "$root/scripts/screenshot.py" "$build/bin/Pelvanor" "$output" "$opened"
echo "screenshot: $output"
