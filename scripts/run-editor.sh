#!/usr/bin/env bash
# Builds the editor and starts it. Needs a graphical display.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run-editor: no display (DISPLAY is not set). Start the editor from a desktop session," >&2
    echo "or give it a virtual one: xvfb-run -a scripts/run-editor.sh" >&2
    exit 1
fi

bash scripts/build.sh
exec build/bin/KelvoProX "$@"
