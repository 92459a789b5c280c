#!/usr/bin/env bash
# Cross-builds the 64-bit Windows module, vexil-render.exe and vexil-snapshot.exe, then checks them
# under Wine against a Linux build: the module's exports, imports and version resource; the same
# parameter and program list; every program's render of one input within 1e-4 of the Linux render;
# a state chunk saved on Linux loading on Windows and saving back the same tree; and the editor
# painted on Windows matching the Linux picture (same size, panels at the same edges).
#
# usage: scripts/test-windows.sh LINUX-BUILD-DIR    (a build holding the VST3 and vexil-render)
# Ends with "windows: N passed, M failed"; exits non-zero when anything failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux="$(cd "${1:?usage: test-windows.sh LINUX-BUILD-DIR}" && pwd)"
build="${VEXIL_WINDOWS_BUILD_DIR:-$root/build-win}"
checks="$root/scripts/windows-checks.py"

linux_render="$linux/tools/vexil-render/vexil-render"
linux_snapshot="$linux/tools/vexil-snapshot/vexil-snapshot"
linux_module="$linux/VostrandeVexil_artefacts/Release/VST3/Vostrande Vexil.vst3"
if [ ! -x "$linux_render" ] || [ ! -x "$linux_snapshot" ] || [ ! -d "$linux_module" ]; then
    echo "test-windows: $linux holds no vexil-render, vexil-snapshot or VST3; build the Linux targets first" >&2
    exit 2
fi

started=$(date +%s)
"$root/scripts/build-windows.sh" || { echo "windows: 0 passed, 1 failed (the cross-build)"; exit 1; }
echo "windows: cross-build took $(( $(date +%s) - started )) s"

bundle="$build/VostrandeVexil_artefacts/Release/VST3/Vostrande Vexil.vst3"
module="$bundle/Contents/x86_64-win/Vostrande Vexil.vst3"
windows_render="$build/tools/vexil-render/vexil-render.exe"
windows_snapshot="$build/tools/vexil-snapshot/vexil-snapshot.exe"

source "$root/scripts/wine-checks.sh"
windows_plugin="$(windows_path "$bundle")"
wine_start "$build/wineprefix"
trap wine_stop EXIT

work="$build/wine-checks"
rm -rf "$work"
mkdir -p "$work"

same_state()
{
    render_linux --signal pluck --length 0.5 --program "Splice Room" --set feedback=71 --set flip=1 --set "time=420 ms" \
        --save-state "$work/linux.state" --output "$work/state-linux.wav" >/dev/null || return 1
    render_windows --signal pluck --length 0.5 --load-state "$(windows_path "$work/linux.state")" \
        --save-state "$(windows_path "$work/windows.state")" --output "$(windows_path "$work/state-windows.wav")" \
        >/dev/null || return 1
    python3 "$checks" state "$work/linux.state" "$work/windows.state"
}

check "module exports and imports" module_exports
# The version resource carries the project's version.
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
check "module version resource" python3 "$checks" version "$module" "fixed=$version.0" \
    "CompanyName=Vostrande Audio" "FileDescription=Vostrande Vexil" "ProductName=Vostrande Vexil" \
    "FileVersion=$version" "ProductVersion=$version"
check "parameter and program list" same_list

python3 "$checks" input "$work/input.wav"
programs="$(grep -c '^program' "$work/list-linux.txt" 2>/dev/null)"
[ "${programs:=0}" -gt 0 ] || check "programs listed" false
for ((program = 0; program < programs; ++program)); do
    check "program $program renders as on Linux" same_render "$program"
done
largest="$(cat "$work"/difference-*.txt 2>/dev/null | awk '/largest difference/ { if ($3 > max) max = $3 } END { print max + 0 }')"
echo "windows: largest difference from the Linux renders: $largest"

check "Linux state loads and saves back" same_state

# The editor as both builds paint it: the real editor over rendered audio where the tool offers
# that, else the solved layout with its panels, header and help strip.
picture_options=(--scale 1)
snapshot_usage="$("$linux_snapshot" --help 2>&1)"
if grep -q -- "--editor" <<<"$snapshot_usage"; then
    picture_options=(--editor --scale 1)
fi

same_picture()
{
    "$linux_snapshot" --dump-layout >"$work/layout.json" || return 1
    (cd "$work" && "$linux_snapshot" "${picture_options[@]}" --output editor-linux.png >/dev/null) || return 1
    (cd "$work" && wine "$windows_snapshot" "${picture_options[@]}" --output editor-windows.png >/dev/null) || return 1
    python3 "$checks" picture "$work/editor-linux.png" "$work/editor-windows.png" "$work/layout.json" 1
}

check "editor picture as on Linux (${picture_options[*]})" same_picture

echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
