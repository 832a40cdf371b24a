#!/usr/bin/env bash
# Backup archive figures of the desktop host: archive_write of 1 MiB raw bodies through the real
# bridge (MB/s and the longest main-loop stall), writing and finishing a large backup next to
# dd conv=fsync of the same size on the same disk, and retention over 10,000 entries. Runs under
# Xvfb when there is no display. Prints figures and asserts nothing.
#
#   bench/host-backup.sh [bridge MiB] [finish MiB]    (build first: cmake --build build)
#
# PAGEWELL_BUILD_DIR picks another build folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PAGEWELL_BUILD_DIR:-$root/build}

if [ ! -x "$build/pagewell-backup-bench" ]; then
  echo "[pagewell] $build/pagewell-backup-bench is missing: build the host first" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
finish_mib=${2:-1024}
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_DATA_HOME="$scratch/data" \
  XDG_CACHE_HOME="$scratch/cache" "$build/pagewell-backup-bench" "${1:-256}" "$finish_mib" "$scratch"
start=$(date +%s%N)
dd if=/dev/zero of="$scratch/dd.bin" bs=1M count="$finish_mib" conv=fsync status=none
end=$(date +%s%N)
echo "dd conv=fsync of $finish_mib MiB on the same disk: $(((end - start) / 1000000)) ms"
