#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the whole test suite.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXIL_BUILD_DIR:-$root/build}"

"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh"

# Editor tests open no window, but JUCE's desktop wants a display; a virtual one serves. A test
# that skips has tested nothing: the summary names it and the run fails.
results="$build/test-results.xml"
rm -f "$results"
linux_status=0
xvfb-run -a ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 \
    --output-junit "$results" || linux_status=$?
python3 "$root/scripts/report-skipped-tests.py" "$results" || linux_status=1
[ "$linux_status" -eq 0 ] || exit "$linux_status"

# Sanitizers and fuzzing, in clang builds of their own.
if [ "${VEXIL_SKIP_SANITIZERS:-0}" != "1" ]; then
    "$root/scripts/test-sanitizers.sh"
fi

# The Windows module, cross-built here and checked under Wine against the Linux build above.
if [ "${VEXIL_SKIP_WINDOWS:-0}" != "1" ]; then
    "$root/scripts/test-windows.sh" "$build"
fi

# The release packages, each installed as a user would and removed again.
if [ "${VEXIL_SKIP_PACKAGES:-0}" != "1" ]; then
    "$root/scripts/test-packages.sh" "$build"
fi
