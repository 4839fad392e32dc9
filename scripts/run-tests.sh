#!/usr/bin/env bash
# Builds everything and runs every test (unit, component and end-to-end). The end-to-end
# tests start their own virtual displays and HTTPS servers; nothing else needs to be running.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
ctest --test-dir build --output-on-failure --parallel "$(nproc)" "$@"
