# Sourced by the stages that check the Windows module under Wine (test-windows.sh on the build tree's
# bundle, test-packages.sh on the bundle the installer put in place). The caller sets:
#   checks          scripts/windows-checks.py
#   work            a folder for the checks' files
#   linux_render, linux_module      the Linux vexil-render and the VST3 bundle it renders through
#   windows_render  vexil-render.exe
#   windows_plugin  the Windows bundle as vexil-render.exe is to be given it (a Windows path)
#   module          the Windows module file inside that bundle, as a Linux path

# Starts Wine in a private prefix, quiet and without the .NET and HTML runtimes Wine would offer to
# install, and without its menu builder, which would copy the prefix's Start menu entries into the
# desktop menus of the real home; with one wine server and one set of Wine's own services for all runs, which saves their
# start-up on each. They are started here, away from the checks' output files and pipes, which they
# would otherwise inherit and hold open; wine_stop ends them.
wine_start() # prefix
{
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=;winemenubuilder.exe=d"
    [ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
    wineserver -p >/dev/null 2>&1
    wineboot >/dev/null 2>&1
}

wine_stop() { wineserver -k 2>/dev/null; }

windows_path() { local path="$1"; echo "Z:${path//\//\\}"; }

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
render_windows() { wine "$windows_render" --plugin "$windows_plugin" "$@"; }

same_list()
{
    render_linux --list >"$work/list-linux.txt" || return 1
    render_windows --list >"$work/list-windows-crlf.txt" || return 1
    tr -d '\r' <"$work/list-windows-crlf.txt" >"$work/list-windows.txt"
    diff "$work/list-linux.txt" "$work/list-windows.txt" || return 1
    echo "$(grep -c '^parameter' "$work/list-linux.txt") parameters, $(grep -c '^program' "$work/list-linux.txt") programs"
}

same_render() # program: its render of the shared input (windows-checks.py input) within 1e-4 of Linux's
{
    local program="$1"
    local options=(--length 4 --program "$program")
    render_linux --input "$work/input.wav" --output "$work/linux-$program.wav" "${options[@]}" >/dev/null || return 1
    render_windows --input "$(windows_path "$work/input.wav")" --output "$(windows_path "$work/windows-$program.wav")" \
        "${options[@]}" >/dev/null || return 1
    python3 "$checks" wav "$work/linux-$program.wav" "$work/windows-$program.wav" 1e-4 | tee "$work/difference-$program.txt"
}
