#!/usr/bin/env bash
# Runs a Windows program of build-windows/ under Wine (Debian's wine64), headless unless DISPLAY
# is set, in a Wine prefix of the build's own (TESK_WINEPREFIX, default build-windows/wine): the
# user's ~/.wine is never touched, and any user who owns the build folder can run it.
# Usage: scripts/wine-run.sh PROGRAM.exe [ARGUMENTS...]
#        scripts/wine-run.sh --wineserver      (prints the matching wineserver's path)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${TESK_WINEPREFIX:-$root/build-windows/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
# No sound drivers (none is needed, and their probing prints to stderr), no .NET or HTML engine
# to install into a new prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml,winealsa.drv,winepulse.drv=d}"

wine=""
for candidate in wine64 /usr/lib/wine/wine64 /usr/lib/x86_64-linux-gnu/wine/wine64; do
    if command -v "$candidate" > /dev/null 2>&1; then
        wine=$(command -v "$candidate")
        break
    fi
done
if [ -z "$wine" ]; then
    echo "wine-run: wine64 is missing (scripts/setup-debian.sh installs it)" >&2
    exit 127
fi

# --wineserver: the path of the Wine server that goes with it, for scripts.
if [ "${1:-}" = "--wineserver" ]; then
    echo "$(dirname "$(readlink -f "$wine")")/wineserver"
    exit 0
fi

# A new prefix is made once, by one process, before any program runs in it.
mkdir -p "$(dirname "$WINEPREFIX")"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    (
        flock 9
        if [ ! -f "$WINEPREFIX/system.reg" ]; then
            env -u DISPLAY "$wine" wineboot --init > /dev/null 2>&1 || true
            "$(dirname "$(readlink -f "$wine")")/wineserver" --wait 2> /dev/null || true
        fi
    ) 9> "$WINEPREFIX.lock"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        echo "wine-run: the Wine prefix $WINEPREFIX could not be made" >&2
        exit 1
    fi
fi

exec "$wine" "$@"
