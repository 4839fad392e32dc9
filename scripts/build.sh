#!/usr/bin/env bash
# Configures and builds everything (editor, tesk tool, tests, benchmarks) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-Release}" > build-configure.log 2>&1 || {
    cat build-configure.log >&2
    echo "build: CMake configuration failed (log above)" >&2
    exit 1
}
rm -f build-configure.log
cmake --build build --parallel "$(nproc)"
