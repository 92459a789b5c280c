#!/usr/bin/env bash
# The long fuzz run: both libFuzzer targets side by side (one per core) in the same
# AddressSanitizer + UndefinedBehaviorSanitizer build as the sanitizer stage, until each has run
# its share of the executions asked for, then a summary of what they did. The corpora it grows stay
# in the output folder, so a second run goes on where the first stopped.
#
#   scripts/fuzz-long.sh [EXECUTIONS]        (default 10000000 in total, half per target)
#
# VEXIL_ASAN_BUILD_DIR (build-asan) and VEXIL_FUZZ_LONG_DIR (build-asan/fuzz-long) move the
# build and the output; VEXIL_FUZZ_HOURS (12) bounds each target's time.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/sanitizer-builds.sh"
asan="${VEXIL_ASAN_BUILD_DIR:-$root/build-asan}"
out="${VEXIL_FUZZ_LONG_DIR:-$asan/fuzz-long}"
total="${1:-10000000}"
seconds=$(( ${VEXIL_FUZZ_HOURS:-12} * 3600 ))

if ! [[ "$total" =~ ^[1-9][0-9]*$ ]]; then
    echo "fuzz-long: EXECUTIONS must be a positive whole number, not '$total'" >&2
    exit 2
fi

configure_asan_build "$asan"
cmake --build "$asan" --parallel "$jobs" --target vexil_fuzz_state vexil_fuzz_preset vexil-fuzz-corpus
mkdir -p "$out"
make_fuzz_seeds "$asan" "$out"

# A saved state is 2-3 KB; at 64 KiB the state target spends its time on long inputs and runs at a
# third of the rate. The deep-nesting inputs that need the length are covered by the unit tests.
runs=$(( (total + 1) / 2 ))
started=$SECONDS
run_fuzzer "$asan" "$out" state  -runs="$runs" -max_total_time="$seconds" -max_len=8192  & state=$!
run_fuzzer "$asan" "$out" preset -runs="$runs" -max_total_time="$seconds" -max_len=65536 & preset=$!
failed=0
wait "$state"  || failed=1
wait "$preset" || failed=1

executed=0
for target in state preset; do
    count="$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$target.log" | tail -n 1)"
    peak="$(sed -n 's/^stat::peak_rss_mb: *//p' "$out/$target.log" | tail -n 1)"
    echo "$target: ${count:-?} executions, peak ${peak:-?} MB, corpus $(ls "$out/$target" | wc -l) inputs"
    executed=$(( executed + ${count:-0} ))
done
echo "total: $executed executions in $((SECONDS - started)) s"

# libFuzzer exits non-zero on any crash, leak, timeout or out-of-memory input, after saving it.
if [ "$failed" != 0 ]; then
    echo "fuzz-long: a target failed; see $out/state.log, $out/preset.log and the inputs saved beside them" >&2
    exit 1
fi
