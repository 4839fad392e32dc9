#!/usr/bin/env bash
# Configures and builds the instrumented folder ./build-sanitize with clang: AddressSanitizer
# and UndefinedBehaviorSanitizer in a Debug build (optimised a little, so that the fuzzers run
# at a useful pace), and the fuzz targets as libFuzzer programs.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
    "-DCMAKE_C_FLAGS_DEBUG=-g -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
    -DTESK_SANITIZE=ON -DTESK_FUZZ=ON > build-sanitize-configure.log 2>&1 || {
    cat build-sanitize-configure.log >&2
    echo "build-sanitize: CMake configuration failed (log above)" >&2
    exit 1
}
rm -f build-sanitize-configure.log
cmake --build build-sanitize --parallel "$(nproc)"
