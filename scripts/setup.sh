#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Pelvanor need.
# Idempotent: quiet when everything is already there; one apt-get update when something is missing.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build ccache pkg-config
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # independent numeric references for tests
  python3 python3-numpy python3-scipy libeigen3-dev
  # numerics
  libalglib-dev zlib1g-dev
  # main program: Qt 6 widgets and OpenGL, run headless under Xvfb in tests
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri xvfb xauth fonts-dejavu-core
  # file association of project files, checked by the tests; screenshots under Xvfb
  shared-mime-info desktop-file-utils python3-pil
  # sanitizer and fuzzing builds (scripts/sanitize.sh, scripts/fuzz.sh): clang with libFuzzer
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
