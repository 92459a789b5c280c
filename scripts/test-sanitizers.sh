#!/usr/bin/env bash
# The sanitizer stage: one clang build under AddressSanitizer + UndefinedBehaviorSanitizer (with
# fuzzer coverage) runs the unit and host tests and each libFuzzer target for a bounded time; one
# ThreadSanitizer build of only the thread tests runs the torture test. Any report fails the stage.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/sanitizer-builds.sh"
asan="${VEXIL_ASAN_BUILD_DIR:-$root/build-asan}"
tsan="${VEXIL_TSAN_BUILD_DIR:-$root/build-tsan}"
fuzz_seconds="${VEXIL_FUZZ_SECONDS:-60}"

started=$SECONDS

# --- AddressSanitizer + UndefinedBehaviorSanitizer: unit and host tests, then the fuzzers.
configure_asan_build "$asan"
cmake --build "$asan" --parallel "$jobs" \
      --target vexil_unit_tests vexil_host_tests vexil_fuzz_state vexil_fuzz_preset vexil-fuzz-corpus

xvfb-run -a "$asan/tests/vexil_unit_tests" --gtest_brief=1
xvfb-run -a "$asan/tests/vexil_host_tests" --gtest_brief=1

corpus="$asan/fuzz-corpus"
rm -rf "$corpus"
make_fuzz_seeds "$asan" "$corpus"
for target in state preset; do
    echo "fuzzing the $target loader for $fuzz_seconds s"
    if ! run_fuzzer "$asan" "$corpus" "$target" -max_total_time="$fuzz_seconds" -max_len=65536; then
        cat "$corpus/$target.log"
        exit 1
    fi
    grep "^stat::" "$corpus/$target.log"
done

# --- ThreadSanitizer: the thread tests alone.
configure_sanitizer_build "$tsan" "-fsanitize=thread -fno-omit-frame-pointer" "-fsanitize=thread"
cmake --build "$tsan" --parallel "$jobs" --target vexil_thread_tests

TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
VEXIL_TORTURE_SECONDS="${VEXIL_TORTURE_SECONDS:-10}" \
    xvfb-run -a "$tsan/tests/vexil_thread_tests"

echo "sanitizer stage: $((SECONDS - started)) s"
