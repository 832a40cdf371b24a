#!/usr/bin/env bash
# Notch panel figures in headless Chromium beside window "main" through the built server: an
# "open" record to the current note's editor painted, warm and after a flip. Needs
# `npm run build` first.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
(cd "$ROOT/e2e" && npx vitest bench --run desktop/notchPanel.bench.ts)
