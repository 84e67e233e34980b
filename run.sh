#!/usr/bin/env bash
# Installs what is missing, builds the ready-to-run folder dist/ and starts Korvel from it.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2 --target Korvel korvel-cli korvel_dist
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: start the window under a virtual display with:  xvfb-run -a ./dist/Korvel   (package xvfb)"
  echo "Checking the installation instead (./dist/korvel-cli check):"
  exec ./dist/korvel-cli check
fi
exec ./dist/Korvel
