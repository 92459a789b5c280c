#!/usr/bin/env bash
# The sanitizer stage: one clang build under AddressSanitizer + UndefinedBehaviorSanitizer (with
# fuzzer coverage) runs the unit and host tests and each libFuzzer target for a bounded time; one
# ThreadSanitizer build of only the thread tests runs the torture test. Any report fails the stage.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
asan="${VEXIL_ASAN_BUILD_DIR:-$root/build-asan}"
tsan="${VEXIL_TSAN_BUILD_DIR:-$root/build-tsan}"
fuzz_seconds="${VEXIL_FUZZ_SECONDS:-60}"
jobs="$(nproc)"

launcher=()
if command -v ccache >/dev/null 2>&1; then
    export CCACHE_BASEDIR="$root"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi

# -O1 with line tables only: JUCE compiles twice here, and full debug information would double the
# time for stack traces that line numbers already make readable. The VST3 module takes the
# sanitizer runtimes from the executable that loads it, so it may leave their symbols undefined.
configure() {
    local dir="$1" flags="$2" link="$3"; shift 3
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link -Wl,-z,undefs" \
        -DVEXIL_BUILD_BENCHMARKS=OFF "$@" > "$dir/configure.log"
}

started=$SECONDS

# --- AddressSanitizer + UndefinedBehaviorSanitizer: unit and host tests, then the fuzzers.
mkdir -p "$asan"
configure "$asan" "-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
          "-fsanitize=address,undefined" -DVEXIL_BUILD_FUZZERS=ON
cmake --build "$asan" --parallel "$jobs" \
      --target vexil_unit_tests vexil_host_tests vexil_fuzz_state vexil_fuzz_preset vexil-fuzz-corpus

# No suppressions: neither our code nor the parts of JUCE these runs reach report anything.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

xvfb-run -a "$asan/tests/vexil_unit_tests" --gtest_brief=1
xvfb-run -a "$asan/tests/vexil_host_tests" --gtest_brief=1

corpus="$asan/fuzz-corpus"
rm -rf "$corpus"
(cd "$asan" && ./fuzz/vexil-fuzz-corpus "$corpus/state-seeds" "$corpus/preset-seeds")
# The seeds hold the inputs that once crashed or hung the loaders, so each run starts with them.
for target in state preset; do
    mkdir -p "$corpus/$target"
    echo "fuzzing the $target loader for $fuzz_seconds s"
    if ! "$asan/fuzz/vexil_fuzz_$target" -max_total_time="$fuzz_seconds" -max_len=65536 -timeout=30 \
            -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$corpus/$target-" \
            "$corpus/$target" "$corpus/$target-seeds" > "$corpus/$target.log" 2>&1; then
        cat "$corpus/$target.log"
        exit 1
    fi
    grep "^stat::" "$corpus/$target.log"
done

# --- ThreadSanitizer: the thread tests alone.
mkdir -p "$tsan"
configure "$tsan" "-fsanitize=thread -fno-omit-frame-pointer" "-fsanitize=thread"
cmake --build "$tsan" --parallel "$jobs" --target vexil_thread_tests

TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
VEXIL_TORTURE_SECONDS="${VEXIL_TORTURE_SECONDS:-10}" \
    xvfb-run -a "$tsan/tests/vexil_thread_tests"

echo "sanitizer stage: $((SECONDS - started)) s"
