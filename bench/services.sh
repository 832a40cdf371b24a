#!/usr/bin/env bash
# Host services figures: how long verifying the signature of an update archive and unpacking
# and swapping it into a bundle take, and the peak memory while doing so. Prints figures and
# asserts nothing.
#
#   bench/services.sh        (build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}
bench="$build/tests/host/services/pagewell_update_bench"

if [ ! -x "$bench" ]; then
  echo "[pagewell] $bench is missing: build the host first" >&2
  exit 1
fi
"$bench"
