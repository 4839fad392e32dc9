#!/usr/bin/env bash
# Builds the Windows programs, their tests and the installer (scripts/build-windows.sh), then
# runs under Wine, headless: the unit and component tests that need no display, the tool against
# the Linux tool of ./build (byte for byte), the editor's transfer against the Linux editor's on
# a virtual display, and the installer installed, run and uninstalled in a Wine prefix of its own.
# Needs the Linux build (scripts/build.sh) first. Arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build-windows.sh

# One Wine server and one set of Wine's own background programs for the whole run. Started by
# the first test instead, those programs would keep its output open, and ctest would wait for
# them to end.
export TESK_WINEPREFIX="${TESK_WINEPREFIX:-$PWD/build-windows/wine}"
bash scripts/wine-run.sh cmd /c exit > /dev/null 2>&1 || true
wineserver=$(bash scripts/wine-run.sh --wineserver)
# The server that program started lingers a few seconds after it, and a second server for the
# same prefix refuses to start: wait for it to end, then start the one that stays.
WINEPREFIX="$TESK_WINEPREFIX" "$wineserver" -w
WINEPREFIX="$TESK_WINEPREFIX" "$wineserver" -p
trap 'WINEPREFIX="$TESK_WINEPREFIX" "$wineserver" -k 2> /dev/null || true' EXIT
bash scripts/wine-run.sh cmd /c exit > /dev/null 2>&1 || true

ctest --test-dir build-windows -L 'unit|windows' --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
