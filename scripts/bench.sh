#!/usr/bin/env bash
# Measures the data path (statement round trip against bare HTTP, insert + last_insert_rowid,
# throughput of 8 streams) and the client start. Usage: scripts/bench.sh [build folder]
set -euo pipefail
BUILD_DIR=${1:-build}
[ $# -gt 0 ] && shift # the rest goes to the benchmark (e.g. --benchmark_filter=...)
cmake --build "$BUILD_DIR" -j "$(nproc)" --target velantro_bench_ruta velantro_bench_arranque velantro_bench_productos \
  velantro_bench_busqueda_venta velantro_bench_guardaventa velantro_bench_ticket velantro_bench_estadisticas \
  velantro_bench_cuentas velantro_bench_guardacompra velantro_bench_guardacotizacion velantro_bench_reportes \
  velantro_bench_comandas velantro_bench_abuso velantro_bench_pantallas >/dev/null

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/velantro-rt.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT
# The bench database lives on the same disk as a real one would (TMPDIR decides, /tmp by default).
"$BUILD_DIR/bench/velantro_bench_ruta" "$@"
# 600 slow clients without credentials beside a till, and a soak of 32 clients (WAL, memory, threads).
"$BUILD_DIR/bench/velantro_bench_abuso" 2>/dev/null # the refusals the server logs
# Product search over 100,000 products and the product list's fill and paint.
"$BUILD_DIR/bench/velantro_bench_productos"
# The sale screen's search over the same catalogue.
"$BUILD_DIR/bench/velantro_bench_busqueda_venta"
# Storing a 20-line sale against SQLite in-process, and 8 tills storing at once.
"$BUILD_DIR/bench/velantro_bench_guardaventa"
# Storing a 20-line goods receipt with its stock and cost moves, and 8 devices receiving at once.
"$BUILD_DIR/bench/velantro_bench_guardacompra"
# Storing a 20-line quote against SQLite in-process.
"$BUILD_DIR/bench/velantro_bench_guardacotizacion"
# The sales-note ticket of a 30-line sale against bare drawing of the same strings.
"$BUILD_DIR/bench/velantro_bench_ticket"
# The statistics' totals and the "Ventas" drill-down over a year of 100,000 sales notes.
"$BUILD_DIR/bench/velantro_bench_estadisticas"
# The accounts receivable portfolio over 10,000 customers and 100,000 notes, and a payment on account.
"$BUILD_DIR/bench/velantro_bench_cuentas"
# The Excel import of 10,000 product rows and the catalogue export of 100,000 products.
"$BUILD_DIR/bench/velantro_bench_reportes"
# Sending a restaurant section, 8 waiters at once, and the preparation monitor's poll.
"$BUILD_DIR/bench/velantro_bench_comandas"
# The sale window, the kiosk and the quote screen opened from the sales operation picker over the demo shop:
# on a new device, then on the same device again (its preferences and database kept between the runs).
DISPOSITIVO=$(mktemp -d /tmp/velantro-dispositivo.XXXXXX)
"$BUILD_DIR/bench/velantro_bench_pantallas" --carpeta "$DISPOSITIVO" 2>/dev/null # the screens' own notices
"$BUILD_DIR/bench/velantro_bench_pantallas" --carpeta "$DISPOSITIVO" 2>/dev/null
rm -rf "$DISPOSITIVO"

# Client start: five fresh processes, the median of each figure.
VECES=${BENCH_START_RUNS:-5}
resultados=()
for _ in $(seq "$VECES"); do
  linea=$("$BUILD_DIR/bench/velantro_bench_arranque" 2>/dev/null | grep '^start_ms=')
  resultados+=("$linea")
done
mediana() { # $1: key
  printf '%s\n' "${resultados[@]}" | tr ' ' '\n' | grep "^$1=" | cut -d= -f2 | sort -n | \
    awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'
}
echo "  client start, median of $VECES runs (offscreen): $(mediana start_ms) ms from process start to the" \
     "login window's first paint ($(mediana main_ms) ms of it after main()), VmRSS $(( $(mediana rss_kb) / 1024 )) MB"
