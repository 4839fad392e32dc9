#!/usr/bin/env bash
# Builds everything and runs every test: the unit, component and end-to-end tests (the
# end-to-end tests start their own virtual displays and HTTPS servers); then the Windows
# programs, cross-built and tested under Wine (scripts/test-windows.sh); then the unit and
# component tests again under AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz
# target for a short while (TESK_FUZZ_SECONDS, default 20). Arguments go to every ctest run.
# Run as root, it installs what is missing and then runs everything else as an ordinary user.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-debian.sh

# The tests run as an ordinary user, as on a user's machine: run as root (a CI machine, a
# container), everything from here on runs again as the user tesk-tests, in a copy of this tree
# that user owns (scripts/as-test-user.sh).
if [ "$(id -u)" -eq 0 ]; then
    exec bash scripts/as-test-user.sh scripts/run-tests.sh "$@"
fi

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
