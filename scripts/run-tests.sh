#!/usr/bin/env bash
# Builds everything and runs every test: the unit, component and end-to-end tests (the
# end-to-end tests start their own virtual displays and HTTPS servers); then the Windows
# programs, cross-built and tested under Wine (scripts/test-windows.sh); then the unit and
# component tests again under AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz
# target for a short while (TESK_FUZZ_SECONDS, default 20). Arguments go to every ctest run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/build.sh
# A filter or label that matches nothing is a mistake, not a pass.
ctest --test-dir build --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"

# The Windows programs, cross-built and tested under Wine against the Linux ones just built.
bash scripts/test-windows.sh "$@"

bash scripts/build-sanitize.sh
(
    source scripts/sanitizer-env.sh
    ctest --test-dir build-sanitize -L unit --output-on-failure --no-tests=error --parallel "$(nproc)" "$@"
)

TESK_FUZZ_REBUILD=0 bash scripts/fuzz.sh "${TESK_FUZZ_SECONDS:-20}"
