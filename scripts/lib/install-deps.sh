#!/usr/bin/env bash
# Installs whatever the build and the tests need and is not on the machine yet.
# Sourced through scripts/lib/common.sh; safe to run again and again.
set -euo pipefail

APT_PACKAGES=(
  build-essential cmake pkg-config python3 clang-format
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

missing_apt_packages() {
  for pkg in "${APT_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      echo "$pkg"
    fi
  done
}

# Runs on this machine take turns at installing: a second one waits for the first, then finds
# the packages there. The lock goes with the shell, so it ends with the run.
APT_TURN_LOCK=/var/lock/pagewell-apt.lock
take_apt_turn() {
  [ -e "$APT_TURN_LOCK" ] || : >>"$APT_TURN_LOCK"
  exec {apt_turn}<"$APT_TURN_LOCK"
  if ! flock -n "$apt_turn"; then
    echo "[pagewell] waiting for another run on this machine to finish installing Debian packages"
    flock "$apt_turn"
  fi
}

APT_LISTS_LOCK=/var/lib/apt/lists/lock
apt_lists_locked() {
  as_root lslocks --noheadings --output PATH | grep -qxF "$APT_LISTS_LOCK"
}

# apt waits for dpkg's lock when told to, but `apt-get update` gives up at once on the lock of the
# package lists, which any other apt (an automatic upgrade, say) may hold: wait until it is free.
update_package_lists() {
  local errors
  errors=$(mktemp)
  until as_root env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get update -qq 2>"$errors"; do
    if ! grep -qF "$APT_LISTS_LOCK" "$errors"; then
      cat "$errors" >&2
      rm -f "$errors"
      return 1
    fi
    echo "[pagewell] waiting for another apt to finish with the package lists"
    while apt_lists_locked; do sleep 1; done
  done
  cat "$errors" >&2
  rm -f "$errors"
}

install_apt_packages() {
  local missing
  mapfile -t missing < <(missing_apt_packages)
  [ ${#missing[@]} -gt 0 ] || return 0
  take_apt_turn
  mapfile -t missing < <(missing_apt_packages)
  if [ ${#missing[@]} -gt 0 ]; then
    echo "[pagewell] installing Debian packages: ${missing[*]}"
    update_package_lists
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
      -o DPkg::Lock::Timeout=3600 "${missing[@]}"
  fi
  exec {apt_turn}>&-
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
