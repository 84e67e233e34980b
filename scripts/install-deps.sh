#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build pkg-config g++ python3
  qt6-base-dev libsqlite3-dev libxlsxwriter-dev libzip-dev libpugixml-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3-openpyxl poppler-utils
  fonts-wqy-microhei libqt6svg6 qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
