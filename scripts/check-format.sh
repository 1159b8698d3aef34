#!/usr/bin/env bash
# Checks, without rewriting anything, that every tracked C++ file follows .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run --Werror
