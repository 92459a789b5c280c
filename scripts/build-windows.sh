#!/usr/bin/env bash
# Cross-builds the 64-bit Windows VST3 module, vexil-render.exe and vexil-snapshot.exe into build-win/
# (installing the cross tools and building the Windows image libraries first when missing).
#
# The module lands in build-win/VostrandeVexil_artefacts/Release/VST3/Vostrande Vexil.vst3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXIL_WINDOWS_BUILD_DIR:-$root/build-win}"

"$root/scripts/windows-deps.sh" "$build/deps"

source "$root/scripts/compiler-launcher.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/x86_64-w64-mingw32.cmake" \
    -DVEXIL_WINDOWS_DEPS="$build/deps" \
    -DVEXIL_BUILD_TESTS=OFF -DVEXIL_BUILD_BENCHMARKS=OFF -DVEXIL_BUILD_TOOLS=ON \
    "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)" --target VostrandeVexil_VST3 vexil-render vexil-snapshot
