#!/usr/bin/env bash
# Runs every fuzz target for SECONDS (default 60) each, one after another (TESK_FUZZ_JOBS=N runs
# N at a time), starting from its seed corpus (TESK_FUZZ_RUNS=N stops a target after N inputs,
# if sooner). New inputs go to build-sanitize/fuzz/corpus/TARGET (the seeds in tests/fuzz/corpus
# stay as they are); a crash, leak, time-out or memory blow-up leaves its input in
# build-sanitize/fuzz/findings and makes this script fail.
#
# One at a time by default: on the small virtual machines CI runs on, a busy neighbour on the
# other core took up to 40 % of a target's inputs a second (map_outputs: 1,300 alone, 750 to 920
# beside map_pieces, another map_outputs or a bare busy loop), so a short run fuzzes more, per
# target, alone.
#
#   bash scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
targets=(map_file picture catalogue upload_input port_name simulated_surface simulated_loader surface_traffic settings_restore map_outputs map_pieces)

if [ ! -x build-sanitize/tests/fuzz_map_file ] || [ "${TESK_FUZZ_REBUILD:-1}" = 1 ]; then
    bash scripts/build-sanitize.sh > /dev/null
fi

source scripts/sanitizer-env.sh

work=build-sanitize/fuzz
mkdir -p "$work/findings" "$work/logs"

run_target() {
    local target="$1" seconds="$2" work="$3" length=()
    mkdir -p "$work/corpus/$target"
    # Every command of the loader's input can be a whole block of 530 messages: short inputs keep
    # it at a useful pace.
    [ "$target" = simulated_loader ] && length=(-max_len=192)
    # Some fifty messages, each under a filter of its own, fill the queue and the history many times
    # over and make every filter and format path; longer inputs only slow it down.
    [ "$target" = surface_traffic ] && length=(-max_len=512)
    # Four maps compressed fit in 4 kB; the same as text would not, and would only slow it down.
    [ "$target" = settings_restore ] && length=(-max_len=4096)
    # A few rows and text boxes make every escape; longer inputs only slow it down.
    [ "$target" = map_pieces ] && length=(-max_len=512)
    # A name, seven edits and the other side of the diff take under 100 bytes; what follows only
    # changes which inputs take the long way.
    [ "$target" = map_outputs ] && length=(-max_len=128)
    # -timeout: one input may take at most 10 s; -rss_limit_mb: the sanitizers' own memory counts too.
    build-sanitize/tests/fuzz_"$target" "${length[@]}" -max_total_time="$seconds" -runs="${TESK_FUZZ_RUNS:--1}" -timeout=10 -rss_limit_mb=2560 \
        -print_final_stats=1 -print_funcs=0 -artifact_prefix="$work/findings/$target-" \
        "$work/corpus/$target" "tests/fuzz/corpus/$target" > "$work/logs/$target.log" 2>&1
}
export -f run_target

status=0
printf '%s\n' "${targets[@]}" | xargs -P "${TESK_FUZZ_JOBS:-1}" -I{} bash -c 'run_target "$@"' _ {} "$seconds" "$work" || status=1

printf '%-18s %12s %8s %8s %s\n' target executions coverage features findings
for target in "${targets[@]}"; do
    log="$work/logs/$target.log"
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    findings=$(find "$work/findings" -name "$target-*" | wc -l)
    printf '%-18s %12s %8s %8s %s\n' "$target" "$runs" "$cov" "$ft" "$findings"
    if [ "$findings" -gt 0 ] || grep -q 'ERROR: \(libFuzzer\|AddressSanitizer\|LeakSanitizer\)\|runtime error' "$log"; then
        echo "fuzz: $target found a problem; see $log and $work/findings" >&2
        status=1
    fi
done

exit "$status"
