#!/usr/bin/env bash
# Shared by the top-level scripts: where things are and how to build them.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD_DIR="${PAGEWELL_BUILD_DIR:-$ROOT/build}"
export ROOT BUILD_DIR

# shellcheck source=install-deps.sh
source "$ROOT/scripts/lib/install-deps.sh"

log() { echo "[pagewell] $*"; }

# Native npm packages compile against the installed Node's own headers, never downloaded ones.
use_local_node_headers() {
  local prefix
  prefix="$(dirname "$(dirname "$(readlink -f "$(command -v node)")")")"
  if [ -f "$prefix/include/node/node.h" ]; then export npm_config_nodedir="$prefix"; fi
}

install_everything() {
  install_apt_packages
  check_node
  use_local_node_headers
  install_npm_packages "$ROOT"
}

build_web_and_server() {
  log "building the web client and the server"
  (cd "$ROOT" && npm run build --silent)
}

build_host() {
  log "building the desktop host"
  cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$BUILD_DIR" -j"$(nproc)"
}
