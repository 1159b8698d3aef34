#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the running client need,
# asking apt only for those not installed yet.
set -euo pipefail
PKGS=(
  build-essential cmake pkg-config git clang-format ccache
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-svg-dev qt6-multimedia-dev
  qt6-charts-dev libqt6opengl6-dev qt6-pdf-dev libqt6svgwidgets6 libqt6pdfwidgets6 libqt6multimediawidgets6
  qt6-image-formats-plugins qt6-qpa-plugins libgl1-mesa-dev libxkbcommon-dev
  libsqlite3-dev libcpp-httplib-dev libmicrohttpd-dev nlohmann-json3-dev libsimdjson-dev libssl-dev
  libzint-dev libzxing-dev libxlsxwriter-dev libzip-dev zipcmp zipmerge ziptool
  libfreexl-dev zlib1g-dev libpng-dev libbenchmark-dev
  python3-xlrd python3-xlwt
  fonts-lato fonts-dejavu-core
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  xvfb xauth poppler-utils
  # tests only: a CUPS queue of the test's own that prints to PDF files
  cups printer-driver-cups-pdf
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
