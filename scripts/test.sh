#!/usr/bin/env bash
# Runs every test with ctest, windows drawn offscreen, in a runtime folder of its own.
set -euo pipefail
BUILD_DIR=${1:-build}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/velantro-rt.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# Every tracked C++ file follows .clang-format; the check rewrites nothing.
bash scripts/check-format.sh
cd "$BUILD_DIR"
ctest --output-on-failure -j "$(nproc)" --timeout 600
cd ..
if [ -x scripts/fuzz.sh ] && [ "${SKIP_FUZZ:-0}" != 1 ]; then
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi
