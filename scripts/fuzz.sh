#!/usr/bin/env bash
# Builds the pipeline fuzzer with clang in build-fuzz/ and runs it for a bounded time.
# Usage: scripts/fuzz.sh [seconds]   (exit 0: nothing found; non-zero: a crash, kept in build-fuzz/artifacts/)
set -euo pipefail
SEGUNDOS=${1:-60}
RAIZ=$(cd "$(dirname "$0")/.." && pwd)
SALIDA="$RAIZ/build-fuzz"

CLANGXX=${FUZZ_CXX:-$(command -v clang++ || command -v clang++-14 || true)}
if [ -z "$CLANGXX" ] || ! command -v "$CLANGXX" >/dev/null; then
  echo "fuzz: clang++ not found, fuzzer skipped (install clang and libclang-rt-dev to run it)"
  exit 0
fi
RUNTIME="$("$CLANGXX" --print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a"
if [ ! -f "$RUNTIME" ]; then
  echo "fuzz: libFuzzer runtime not found ($RUNTIME), fuzzer skipped (install libclang-rt-dev)"
  exit 0
fi

cmake -S "$RAIZ/fuzz" -B "$SALIDA" -DCMAKE_CXX_COMPILER="$CLANGXX" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$SALIDA" -j "$(nproc)" >/dev/null

# New inputs the fuzzer learns go to build-fuzz/corpus; the committed seeds are only read.
mkdir -p "$SALIDA/corpus" "$SALIDA/artifacts" "$SALIDA/trabajo"
cd "$SALIDA/trabajo"
echo "fuzz: running fuzz_pipeline for ${SEGUNDOS}s"
set +e
SEMILLAS=("$RAIZ/fuzz/corpus")
[ -d "$RAIZ/fuzz/regressions" ] && SEMILLAS+=("$RAIZ/fuzz/regressions")
"$SALIDA/fuzz_pipeline" "$SALIDA/corpus" "${SEMILLAS[@]}" \
  -max_total_time="$SEGUNDOS" -timeout=25 -rss_limit_mb=2048 -max_len=65536 \
  -dict="$RAIZ/fuzz/pipeline.dict" -artifact_prefix="$SALIDA/artifacts/" -print_final_stats=1 \
  >"$SALIDA/fuzz.log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ]; then
  tail -n 60 "$SALIDA/fuzz.log"
  echo "fuzz: FAILED (exit $rc); the input is in $SALIDA/artifacts/, the log in $SALIDA/fuzz.log"
  exit $rc
fi
grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: " "$SALIDA/fuzz.log" | tail -n 3
echo "fuzz: no crash in ${SEGUNDOS}s"
