#!/bin/sh
# Sync engine figures against the real server on loopback: live edit latency and full-sync cost.
set -e
cd "$(dirname "$0")/../web"
exec npx vitest run --config sync/bench/vitest.config.ts 2>&1
