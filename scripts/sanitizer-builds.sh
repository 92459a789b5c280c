# Shared by the sanitizer stage and the long fuzz run (sourced, not run): the clang builds under
# the sanitizers and the way a libFuzzer target is run, so both check exactly the same thing.

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc)"

source "$root/scripts/compiler-launcher.sh"

# -O1 with line tables only: JUCE compiles twice here, and full debug information would double the
# time for stack traces that line numbers already make readable. The VST3 module takes the
# sanitizer runtimes from the executable that loads it, so it may leave their symbols undefined.
configure_sanitizer_build() {
    local dir="$1" flags="$2" link="$3"; shift 3
    mkdir -p "$dir"
    cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link -Wl,-z,undefs" \
        -DVEXIL_BUILD_BENCHMARKS=OFF "$@" > "$dir/configure.log"
}

# AddressSanitizer + UndefinedBehaviorSanitizer with fuzzer coverage, so the same objects serve
# the tests and the libFuzzer targets. The host tests load the VST3 only: the LV2 bundle's
# metadata is written by a helper that would run under the sanitizers at build time.
configure_asan_build() {
    configure_sanitizer_build "$1" "-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer" \
                              "-fsanitize=address,undefined" -DVEXIL_BUILD_FUZZERS=ON -DVEXIL_TEST_LV2=OFF
}

# No suppressions: neither our code nor the parts of JUCE these runs reach report anything.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

# Fresh seeds in CORPUS/state-seeds and CORPUS/preset-seeds: real saved states and presets of every
# program, plus the inputs that once crashed or hung the loaders, so each run starts with them.
make_fuzz_seeds() {
    local build="$1" corpus="$2"
    rm -rf "$corpus/state-seeds" "$corpus/preset-seeds"
    (cd "$build" && ./fuzz/vexil-fuzz-corpus "$corpus/state-seeds" "$corpus/preset-seeds")
    mkdir -p "$corpus/state" "$corpus/preset"
}

# run_fuzzer BUILD CORPUS TARGET LIMITS...: runs one target (state or preset) on CORPUS/TARGET
# (which grows) and its seeds, writing CORPUS/TARGET.log and any crashing input as CORPUS/TARGET-*.
run_fuzzer() {
    local build="$1" corpus="$2" target="$3"; shift 3
    "$build/fuzz/vexil_fuzz_$target" "$@" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$corpus/$target-" "$corpus/$target" "$corpus/$target-seeds" \
        > "$corpus/$target.log" 2>&1
}
