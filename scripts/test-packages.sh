#!/usr/bin/env bash
# Makes the release packages (scripts/package.sh, reusing build/ and build-win/) and installs each
# as a user would, then removes it again:
#   - the .deb with apt-get on this machine: the installed VST3 renders bit-identically to the
#     build tree's, the LV2 is found by its URI in /usr/lib/lv2, the desktop entry is valid, the
#     Standalone opens its window, titled with the version, and the manual (HTML and PDF, as
#     built) is in /usr/share/doc/vostrande-vexil, named by the man page; `apt-get remove --purge`
#     then leaves none of its files (the package is purged on any failure too);
#   - the archive: it carries the manual; its install.sh into a scratch HOME: the installed VST3
#     renders bit-identically and the LV2 is found; --uninstall leaves the home as it was; the
#     README's and the manual's install.sh commands run as written (tests/cli/user-examples.py);
#   - the Windows installer, silently, under Wine in a scratch prefix: the installed module passes
#     the checks of the build tree's (exports, parameter and program list, renders as on Linux),
#     the manual lies beside the uninstaller with a Start menu entry "Vostrande Vexil Manual", the
#     uninstall entry is registered (printed as read from the registry); the uninstaller, also
#     silent, removes the bundle, the manual and its entry, its own folder and the entry.
#
# usage: scripts/test-packages.sh LINUX-BUILD-DIR
# Ends with "packages: N passed, M failed"; exits non-zero when anything failed.
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux="$(cd "${1:?usage: test-packages.sh LINUX-BUILD-DIR}" && pwd)"
windows_build="${VEXIL_WINDOWS_BUILD_DIR:-$root/build-win}"
checks="$root/scripts/windows-checks.py"
out="$root/out/packages"
work="$root/out/packages-check"

"$root/scripts/install-dependencies.sh" desktop-file-utils lilv-utils x11-utils \
    || { echo "packages: 0 passed, 1 failed (installing the tools)"; exit 1; }
VEXIL_BUILD_DIR="$linux" "$root/scripts/package.sh" || { echo "packages: 0 passed, 1 failed (packaging)"; exit 1; }

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$linux/CMakeCache.txt")"
deb="$out/vostrande-vexil_${version}_amd64.deb"
archive="$out/vostrande-vexil-$version-linux-x86_64.tar.gz"
installer="$out/VostrandeVexil-$version-win64-setup.exe"

linux_render="$linux/tools/vexil-render/vexil-render"
linux_module="$linux/VostrandeVexil_artefacts/Release/VST3/Vostrande Vexil.vst3"
lv2_uri="https://vostrande.audio/plugins/vexil"
manual_files=(vostrande-vexil-manual.html vostrande-vexil-manual.pdf)

source "$root/scripts/wine-checks.sh"

rm -rf "$work"
mkdir -p "$work"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo)

# --- Linux ------------------------------------------------------------------------------------
# One render of the build tree's VST3 to compare every installed copy with, byte for byte.
render_options=(--signal pluck --length 3 --tempo 120 --program "Dotted Drift" --set "age=40")
"$linux_render" --plugin "$linux_module" "${render_options[@]}" --output "$work/build.wav" >/dev/null

renders_as_built() # bundle
{
    "$linux_render" --plugin "$1" "${render_options[@]}" --output "$work/installed.wav" >/dev/null || return 1
    cmp "$work/build.wav" "$work/installed.wav" || return 1
    echo "$(stat -c %s "$work/installed.wav") bytes, identical"
}

lv2_found() # folder: the plug-in's URI is listed from that folder alone
{
    LV2_PATH="$1" lv2ls | grep -qxF "$lv2_uri" || { echo "$lv2_uri not in $1"; return 1; }
    echo "$lv2_uri"
}

# The Standalone opens its window on a virtual display, and the window's title has the version.
standalone_title()
{
    mkdir -p "$work/standalone-home"
    HOME="$work/standalone-home" xvfb-run -a bash -c '
        vostrande-vexil >/dev/null 2>&1 &
        program=$!
        for attempt in $(seq 50); do
            title="$(xwininfo -root -tree | grep -o "\"Vostrande Vexil[^\"]*\"" | head -n 1)"
            [ -n "$title" ] && break
            sleep 0.2
        done
        kill "$program" 2>/dev/null
        wait "$program" 2>/dev/null
        echo "window ${title:-not found}"
        [ "$title" = "\"Vostrande Vexil '"$version"'\"" ]'
}

# The manual's two files in a folder, the same as the build made them.
manual_as_built() # folder
{
    local file
    for file in "${manual_files[@]}"; do
        cmp "$linux/docs/$file" "$1/$file" || return 1
    done
    echo "${manual_files[*]} in $1, as built"
}

manual_gone() # folder
{
    local file
    for file in "${manual_files[@]}"; do
        [ ! -e "$1/$file" ] || { echo "left behind: $1/$file"; return 1; }
    done
    echo "no manual in $1"
}

man_page_names_manual()
{
    zcat /usr/share/man/man1/vostrande-vexil.1.gz | grep -F "/usr/share/doc/vostrande-vexil/${manual_files[0]}" \
        || { echo "man vostrande-vexil does not name the manual"; return 1; }
}

package_installed() { dpkg-query -W -f='${Status}' vostrande-vexil 2>/dev/null | grep -q "install ok installed"; }

purge_package()
{
    ! package_installed || DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -qq vostrande-vexil >/dev/null
}

# The package's paths that were not on the machine before it came: none may be left after the purge.
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's|^\./|/|' -e 's|/$||' | grep -v '^/*$' | sort >"$work/deb-paths.txt"
while IFS= read -r path; do
    [ -e "$path" ] || echo "$path"
done <"$work/deb-paths.txt" >"$work/deb-new-paths.txt"

deb_installs() { DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "$deb" >/dev/null && package_installed && dpkg-query -W vostrande-vexil; }
purge_leaves_nothing()
{
    purge_package || return 1
    local left=0 path
    while IFS= read -r path; do
        [ ! -e "$path" ] || { echo "left behind: $path"; left=1; }
    done <"$work/deb-new-paths.txt"
    [ "$left" -eq 0 ] && echo "$(wc -l <"$work/deb-new-paths.txt") paths gone"
}

trap 'purge_package; [ -z "${WINEPREFIX:-}" ] || wine_stop' EXIT

if package_installed; then
    echo "packages: vostrande-vexil is installed already; it is replaced and then purged"
fi
check ".deb installs with apt-get" deb_installs
check ".deb VST3 renders as the build's" renders_as_built "/usr/lib/vst3/Vostrande Vexil.vst3"
check ".deb LV2 found in /usr/lib/lv2" lv2_found /usr/lib/lv2
check ".deb desktop entry valid" desktop-file-validate /usr/share/applications/vostrande-vexil.desktop
check ".deb Standalone opens, titled with the version" standalone_title
check ".deb manual in /usr/share/doc/vostrande-vexil" manual_as_built /usr/share/doc/vostrande-vexil
check ".deb man page points to the manual" man_page_names_manual
check ".deb purged leaves none of its files" purge_leaves_nothing
check ".deb purged: the manual is gone" manual_gone /usr/share/doc/vostrande-vexil

# The archive, unpacked and installed into a scratch home that has a plug-in folder already (it
# must stay, with what it holds) and none for LV2 (it must go again).
home="$work/home"
mkdir -p "$home/.vst3/Other.vst3" "$work/unpacked"
echo "another plug-in" >"$home/.vst3/Other.vst3/module"
home_listing() { (cd "$home" && find . -printf '%M %s %p\n' | LC_ALL=C sort); }
home_listing >"$work/home-before.txt"
tar -xzf "$archive" -C "$work/unpacked"
unpacked="$work/unpacked/vostrande-vexil-$version-linux-x86_64"

archive_installs() { HOME="$home" XDG_DATA_HOME="" "$unpacked/install.sh"; }
archive_uninstalls()
{
    HOME="$home" XDG_DATA_HOME="" "$unpacked/install.sh" --uninstall || return 1
    home_listing | diff "$work/home-before.txt" - && echo "home as it was"
}
check "archive carries the manual" manual_as_built "$unpacked"
check "archive install.sh into a scratch HOME" archive_installs
check "archive VST3 renders as the build's" renders_as_built "$home/.vst3/Vostrande Vexil.vst3"
check "archive LV2 found in ~/.lv2" lv2_found "$home/.lv2"
check "archive install.sh --uninstall" archive_uninstalls
# The README's and the manual's install.sh commands, as written, in the unpacked folder.
check "archive: the install.sh examples do what they say" \
    python3 "$root/tests/cli/user-examples.py" --root "$root" --build "$linux" --archive "$unpacked"

# --- Windows ----------------------------------------------------------------------------------
windows_render="$windows_build/tools/vexil-render/vexil-render.exe"
wine_start "$work/wineprefix"
common_vst3="$(wine cmd /c echo %CommonProgramFiles% 2>/dev/null | tr -d '\r')\\VST3"
windows_plugin="$common_vst3\\Vostrande Vexil.vst3"
installed_bundle="$(winepath -u "$windows_plugin" 2>/dev/null)"
module="${installed_bundle%/}/Contents/x86_64-win/Vostrande Vexil.vst3"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\VostrandeVexil'
install_folder="$(wine cmd /c echo %ProgramFiles% 2>/dev/null | tr -d '\r')\\Vostrande Audio\\Vostrande Vexil"
uninstaller="$install_folder\\uninstall.exe"
installed_manual="$(winepath -u "$install_folder" 2>/dev/null)"
start_menu_entry="$(winepath -u "$(wine cmd /c echo %ProgramData% 2>/dev/null | tr -d '\r')\\Microsoft\\Windows\\Start Menu\\Programs\\Vostrande Vexil Manual.lnk" 2>/dev/null)"

installer_runs()
{
    wine "$(windows_path "$installer")" /S || return 1
    [ -f "$module" ] || { echo "no module at $module"; return 1; }
    echo "installed into $windows_plugin"
}

# The manual beside the uninstaller, and the Start menu entry, a shortcut to its page.
windows_manual_installed()
{
    manual_as_built "$installed_manual" || return 1
    [ -f "$start_menu_entry" ] || { echo "no Start menu entry $start_menu_entry"; return 1; }
    local target
    target="$(strings "$start_menu_entry"; strings -e l "$start_menu_entry")"
    grep -qF "${manual_files[0]}" <<<"$target" || { echo "$start_menu_entry does not lead to ${manual_files[0]}"; return 1; }
    echo "manual as built, Start menu entry \"Vostrande Vexil Manual\" opens ${manual_files[0]}"
}

uninstall_entry()
{
    local entry
    entry="$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r')" || return 1
    printf '%s\n' "$entry" | grep -v '^$' | tee "$work/uninstall-entry.txt"
    for value in "DisplayName.*Vostrande Vexil" "DisplayVersion.*$version" "Publisher.*Vostrande Audio" \
        "URLInfoAbout.*https://vostrande.audio" "EstimatedSize.*REG_DWORD" "UninstallString.*uninstall.exe"; do
        grep -qE "$value" <<<"$entry" || { echo "missing: $value"; return 1; }
    done
    echo "DisplayName, DisplayVersion $version, Publisher, URLInfoAbout, EstimatedSize, UninstallString"
}

uninstaller_removes()
{
    local uninstaller_file attempt
    uninstaller_file="$(winepath -u "$uninstaller" 2>/dev/null)"
    wine "$uninstaller" /S || return 1
    # The uninstaller hands over to a copy of itself in the temporary folder, which goes on after
    # the first has returned, so its work is waited for.
    for attempt in $(seq 60); do
        [ -e "$installed_bundle" ] || [ -e "$uninstaller_file" ] || break
        sleep 0.5
    done
    [ ! -e "$installed_bundle" ] || { echo "bundle left: $installed_bundle"; return 1; }
    [ ! -e "$uninstaller_file" ] || { echo "uninstaller left: $uninstaller_file"; return 1; }
    manual_gone "$installed_manual" || return 1
    [ ! -e "$start_menu_entry" ] || { echo "Start menu entry left: $start_menu_entry"; return 1; }
    ! wine reg query "$uninstall_key" >/dev/null 2>&1 || { echo "uninstall entry left"; return 1; }
    echo "bundle, manual, Start menu entry, uninstaller and registry entry removed"
}

check "Windows installer runs silently (/S)" installer_runs
check "installed module exports and imports" module_exports
check "installed module version resource" python3 "$checks" version "$module" "fixed=$version.0" \
    "FileVersion=$version" "ProductVersion=$version"
check "installed module: parameter and program list" same_list
check "installer puts the manual beside the uninstaller, with a Start menu entry" windows_manual_installed
python3 "$checks" input "$work/input.wav"
for program in 0 4; do
    check "installed module: program $program renders as on Linux" same_render "$program"
done
check "uninstall entry in the registry" uninstall_entry
sed 's/^/      /' "$work/uninstall-entry.txt" 2>/dev/null
check "uninstaller (/S) removes everything" uninstaller_removes
wine_stop
rm -rf "$work/wineprefix"

echo "packages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
