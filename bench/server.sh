#!/usr/bin/env bash
# Server sync throughput, latency and memory under HTTP and live-socket load on loopback.
# BENCH_SECONDS, BENCH_CLIENTS and BENCH_DOCUMENTS change the run (30, 50, 1000).
set -euo pipefail
cd "$(dirname "$0")/.."
npm run build -w server >/dev/null
exec node server/bench/syncLoad.mjs
