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
  python3 python3-numpy python3-scipy python3-vtk9 python3-pyproj libeigen3-dev
  # SEG-Y test fixtures (view3d/tests/data/make_segy_fixtures.py)
  python3-segyio
  # numerics
  libalglib-dev zlib1g-dev
  # PNG picture files written chunk by chunk (16-bit RGB with transparency)
  libpng-dev
  # main program: Qt 6 widgets and OpenGL, run headless under Xvfb in tests
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri xvfb xauth fonts-dejavu-core
  # CAD pictures: DXF drawings and EMF metafiles
  libdxflib-dev libemf2svg-dev
  # file association of project files, checked by the tests; screenshots under Xvfb
  shared-mime-info desktop-file-utils python3-pil
  # the user's manual is checked and looked at as PDF pages (pdfinfo, pdftoppm)
  poppler-utils
  # web requests (news, update check, messages, maps): libcurl with the system's CA certificates
  libcurl4-openssl-dev ca-certificates
  # video of the 3D view: AVI files of MPEG-4 frames through FFmpeg's libraries; ffprobe checks them
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev ffmpeg
  # spreadsheet import: .xls (libfreexl), .xlsx (libzip + expat); fixtures and cross-reads in tests
  libfreexl-dev libzip-dev libexpat1-dev python3-openpyxl python3-xlwt python3-xlrd
  # sanitizer and fuzzing builds (scripts/sanitize.sh, scripts/fuzz.sh): clang with libFuzzer
  clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    {
      echo "setup: these Debian packages are missing: ${missing[*]}"
      echo "setup: installing them needs root, and sudo is not available. As root, run:"
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
      echo "setup: then run this command again."
    } >&2
    exit 1
  fi
  SUDO=sudo
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
