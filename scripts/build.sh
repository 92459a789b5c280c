#!/usr/bin/env bash
# Configures and builds everything (plug-ins, tools, tests, benchmarks) into build/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXIL_BUILD_DIR:-$root/build}"

source "$root/scripts/compiler-launcher.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)"
