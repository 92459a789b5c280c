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

# A private prefix, quiet, and without the .NET and HTML runtimes Wine would offer to install.
export WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
[ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
# One wine server and one set of Wine's own services for all runs saves their start-up on each.
# They are started here, away from the checks' output files and pipes, which they would otherwise
# inherit and hold open, and are stopped when the checks end.
wineserver -p >/dev/null 2>&1
wineboot >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null' EXIT

windows_path() { local path="$1"; echo "Z:${path//\//\\}"; }

work="$build/wine-checks"
rm -rf "$work"
mkdir -p "$work"

passed=0
failed=0
check() # name command...: the command's last output line is its summary
{
    local name="$1" log="$work/check.log" summary
    shift
    if "$@" >"$log" 2>&1; then
        passed=$((passed + 1))
        summary="$(tail -n 1 "$log")"
        echo "ok    $name${summary:+: $summary}"
    else
        failed=$((failed + 1))
        echo "FAIL  $name"
        sed 's/^/      /' "$log"
    fi
}

module_exports()
{
    local exports entry
    exports="$(x86_64-w64-mingw32-objdump -p "$module")" || return 1
    for entry in GetPluginFactory InitDll ExitDll; do
        grep -qE "\] $entry\$" <<<"$exports" || { echo "missing export $entry"; return 1; }
    done
    # Statically linked: nothing beyond Windows' own DLLs.
    if grep -iE "DLL Name: (lib|zlib)" <<<"$exports"; then
        return 1
    fi
    echo "exports GetPluginFactory, InitDll, ExitDll; system DLLs only"
}

render_linux() { "$linux_render" --plugin "$linux_module" "$@"; }
render_windows() { wine "$windows_render" --plugin "$(windows_path "$bundle")" "$@"; }

same_list()
{
    render_linux --list >"$work/list-linux.txt" || return 1
    render_windows --list >"$work/list-windows-crlf.txt" || return 1
    tr -d '\r' <"$work/list-windows-crlf.txt" >"$work/list-windows.txt"
    diff "$work/list-linux.txt" "$work/list-windows.txt" || return 1
    echo "$(grep -c '^parameter' "$work/list-linux.txt") parameters, $(grep -c '^program' "$work/list-linux.txt") programs"
}

same_render() # program
{
    local program="$1"
    local options=(--length 4 --program "$program")
    render_linux --input "$work/input.wav" --output "$work/linux-$program.wav" "${options[@]}" >/dev/null || return 1
    render_windows --input "$(windows_path "$work/input.wav")" --output "$(windows_path "$work/windows-$program.wav")" \
        "${options[@]}" >/dev/null || return 1
    python3 "$checks" wav "$work/linux-$program.wav" "$work/windows-$program.wav" 1e-4 | tee "$work/difference-$program.txt"
}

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
check "module version resource" python3 "$checks" version "$module" fixed=1.0.0.0 \
    "CompanyName=Vostrande Audio" "FileDescription=Vostrande Vexil" "ProductName=Vostrande Vexil" \
    FileVersion=1.0.0 ProductVersion=1.0.0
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
