#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not on the machine yet.
# Sourced through scripts/lib/common.sh; safe to run again and again.
set -euo pipefail

APT_PACKAGES=(
  build-essential cmake pkg-config python3
  libgtk-3-dev libwebkit2gtk-4.1-dev
  libbrotli-dev brotli libsodium-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev
  libsecret-1-dev gnome-keyring dbus dbus-x11 libnotify-dev libnotify4
  libcurl4-openssl-dev libarchive-dev libidn2-dev minisign
  xvfb xauth libkeybinder-3.0-dev libxtst-dev openbox
  libx11-dev libxi-dev libxfixes-dev libxrandr-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  chromium
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_apt_packages() {
  local missing=()
  for pkg in "${APT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "[pagewell] installing Debian packages: ${missing[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

check_node() {
  if ! command -v node >/dev/null 2>&1; then
    echo "[pagewell] Node.js 20 or later is required and was not found." >&2
    exit 1
  fi
  local major
  major=$(node -p 'process.versions.node.split(".")[0]')
  if [ "$major" -lt 20 ]; then
    echo "[pagewell] Node.js 20 or later is required; this machine has $(node --version)." >&2
    exit 1
  fi
}

# npm ci only when the lock file changed since the last install, so repeated runs stay quick.
install_npm_packages() {
  local root="$1" stamp="$1/node_modules/.pagewell-lock-hash" hash
  hash=$(sha256sum "$root/package-lock.json" | cut -d' ' -f1)
  if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$hash" ]; then
    echo "[pagewell] installing npm packages"
    # The embedding runner uses the prebuilt binary in its npm package; it never fetches or builds one.
    (cd "$root" && NODE_LLAMA_CPP_SKIP_DOWNLOAD=true npm ci --no-audit --no-fund)
    echo "$hash" >"$stamp"
  fi
}
