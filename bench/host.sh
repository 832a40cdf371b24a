#!/usr/bin/env bash
# Desktop host start-up under Xvfb and the embedded client's sizes.
set -euo pipefail
exec "$(dirname "${BASH_SOURCE[0]}")/../scripts/bench-host" "$@"
