#!/usr/bin/env bash
# Builds the release packages into out/packages/ from the Release builds in build/ and build-win/
# (made first when missing; when present they are only brought up to date, so a run after the
# test command compiles nothing):
#
#   vostrande-vexil_VERSION_amd64.deb                  VST3, LV2 and the Standalone for Debian and Ubuntu
#   vostrande-vexil-VERSION-linux-x86_64.tar.gz        the same with install.sh, for other Linux systems
#   VostrandeVexil-VERSION-win64-setup.exe             the Windows installer (NSIS)
#   VostrandeVexil-VERSION-win64.zip                   the Windows VST3 bundle and the licence
#   SHA256SUMS
# Each carries the manual (build/docs/vostrande-vexil-manual.html and .pdf).
#
# The version is the CMake project's; CHANGELOG.md must have an entry for it. lintian's report on
# the .deb is written to out/packages-work/lintian.txt; any error fails the run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXIL_BUILD_DIR:-$root/build}"
windows_build="${VEXIL_WINDOWS_BUILD_DIR:-$root/build-win}"
out="$root/out/packages"
work="$root/out/packages-work"
packaging="$root/packaging"

fail() { echo "package: $*" >&2; exit 1; }

"$root/scripts/install-dependencies.sh" dpkg-dev lintian nsis zip python3

# --- builds -----------------------------------------------------------------------------------
source "$root/scripts/compiler-launcher.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
fi
[ "$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")" = Release ] \
    || fail "$build is not a Release build"
cmake --build "$build" --parallel "$(nproc)" --target VostrandeVexil_VST3 VostrandeVexil_LV2 VostrandeVexil_Standalone \
    vexil_manual

if [ -f "$windows_build/CMakeCache.txt" ]; then
    cmake --build "$windows_build" --parallel "$(nproc)" --target VostrandeVexil_VST3
else
    "$root/scripts/build-windows.sh"
fi

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
[ -n "$version" ] || fail "no project version in $build/CMakeCache.txt"
windows_version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$windows_build/CMakeCache.txt")"
[ "$windows_version" = "$version" ] || fail "build-win is of version $windows_version, build of $version"

# The release date is the changelog entry's; it also dates every file in the packages, so the
# same sources give the same packages.
release_date="$(sed -n "s/^## ${version//./\\.} (\([0-9-]*\))\$/\1/p" "$root/CHANGELOG.md")"
[ -n "$release_date" ] || fail "CHANGELOG.md has no entry \"## $version (YYYY-MM-DD)\""
export SOURCE_DATE_EPOCH="$(date -u -d "$release_date" +%s)"

artefacts="$build/VostrandeVexil_artefacts/Release"
windows_bundle="$windows_build/VostrandeVexil_artefacts/Release/VST3/Vostrande Vexil.vst3"
vst3="Vostrande Vexil.vst3"
lv2="Vostrande Vexil.lv2"
manual=("$build/docs/vostrande-vexil-manual.html" "$build/docs/vostrande-vexil-manual.pdf")

rm -rf "$out" "$work"
mkdir -p "$out" "$work"

# Copies the three Linux artefacts into a folder: symbols stripped, files 0644, programs 0755.
copy_linux_artefacts() # vst3-folder lv2-folder program-path
{
    mkdir -p "$1" "$2" "$(dirname "$3")"
    cp -R "$artefacts/VST3/$vst3" "$1/"
    cp -R "$artefacts/LV2/$lv2" "$2/"
    cp "$artefacts/Standalone/Vostrande Vexil" "$3"
    find "$1/$vst3" "$2/$lv2" -type d -exec chmod 0755 {} +
    find "$1/$vst3" "$2/$lv2" -type f -exec chmod 0644 {} +
    chmod 0755 "$3"
    find "$1/$vst3" "$2/$lv2" -name '*.so' -exec strip --strip-unneeded --remove-section=.comment --remove-section=.note {} +
    strip --remove-section=.comment --remove-section=.note "$3"
}

# Every file is dated at the release, so the packages' bytes depend on the sources alone.
date_files() { find "$@" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

# --- Debian package ---------------------------------------------------------------------------
# Staged as debhelper would, below debian/PACKAGE beside a control file, where dpkg-shlibdeps expects
# the binaries.
deb_root="$work/deb/debian/vostrande-vexil"
copy_linux_artefacts "$deb_root/usr/lib/vst3" "$deb_root/usr/lib/lv2" "$deb_root/usr/bin/vostrande-vexil"

install -D -m 0644 "$packaging/vostrande-vexil.desktop" "$deb_root/usr/share/applications/vostrande-vexil.desktop"
for size in 48 128 256; do
    install -D -m 0644 "$packaging/icons/vostrande-vexil-$size.png" \
        "$deb_root/usr/share/icons/hicolor/${size}x$size/apps/vostrande-vexil.png"
done
install -D -m 0644 "$packaging/icons/vostrande-vexil.svg" "$deb_root/usr/share/icons/hicolor/scalable/apps/vostrande-vexil.svg"

doc="$deb_root/usr/share/doc/vostrande-vexil"
mkdir -p "$doc" "$deb_root/usr/share/man/man1"
# The fonts' licence text follows the copyright file's own paragraphs, in its indented form.
{
    cat "$packaging/copyright"
    echo
    echo "License: OFL-1.1"
    sed -n '/^SIL OPEN FONT LICENSE/,$p' "$root/resources/Sora-OFL.txt" \
        | sed -e 's/[[:space:]]*$//' -e 's/^$/./' -e 's/^/ /'
} >"$doc/copyright"
python3 "$root/scripts/package-changelog.py" "$root/CHANGELOG.md" >"$work/changelog"
gzip -9n <"$work/changelog" >"$doc/changelog.gz"
cp "${manual[@]}" "$doc/"
# Registered with doc-base, so documentation browsers list it.
install -D -m 0644 "$packaging/vostrande-vexil.doc-base" "$deb_root/usr/share/doc-base/vostrande-vexil-manual"
sed -e "s/@VERSION@/$version/" -e "s/@DATE@/$release_date/" "$packaging/vostrande-vexil.1" \
    | gzip -9n >"$deb_root/usr/share/man/man1/vostrande-vexil.1.gz"
chmod 0644 "$doc"/* "$deb_root/usr/share/man/man1"/*
find "$deb_root" -type d -exec chmod 0755 {} +

# Dependencies from the binaries: the libraries they link, by dpkg-shlibdeps, and the ones JUCE
# opens at run time (X11 and its extensions, named in the binaries as sonames), by the packages
# that hold them on this machine.
binaries=("$deb_root/usr/bin/vostrande-vexil")
mapfile -t -O 1 binaries < <(find "$deb_root/usr/lib" -name '*.so')
binaries=("${binaries[@]#"$work/deb/"}")
mkdir -p "$deb_root/DEBIAN"
printf 'Source: vostrande-vexil\n\nPackage: vostrande-vexil\nArchitecture: amd64\n' >"$work/deb/debian/control"
linked="$(cd "$work/deb" && dpkg-shlibdeps -O "${binaries[@]/#/-e}" 2>"$work/shlibdeps.log" \
    | sed -n 's/^shlibs:Depends=//p')"
[ -n "$linked" ] || { cat "$work/shlibdeps.log" >&2; fail "dpkg-shlibdeps found no dependencies"; }
library_package() # soname: the package holding it here, else the one Debian's naming rule gives
{
    local path name
    path="$(ldconfig -p | awk -v name="$1" '$1 == name && /x86-64/ { print $NF; exit }')"
    if [ -n "$path" ]; then
        # By the file's folder and name, as dpkg may know it below /lib or /usr/lib.
        path="$(readlink -f "$path")"
        dpkg-query -S "*/$(basename "$(dirname "$path")")/$(basename "$path")" 2>/dev/null | head -n 1 | cut -d: -f1
        return
    fi
    # libXss.so.1 is in libxss1, libX11.so.6 in libx11-6.
    name="$(sed -E 's/\.so\././' <<<"${1,,}")"
    [[ "$name" =~ [0-9]\.[0-9]+$ ]] && name="${name%.*}-${name##*.}" || name="${name/./}"
    apt-cache show "$name" >/dev/null 2>&1 && echo "$name"
}
opened=()
for soname in $(cd "$work/deb" && strings "${binaries[@]}" | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u); do
    owner="$(library_package "$soname")"
    [ -n "$owner" ] || fail "no package found for $soname, which the binaries open"
    [[ " $(sed -E 's/ \([^)]*\)//g; s/,//g' <<<"$linked") " == *" $owner "* ]] || opened+=("$owner")
done
depends="$linked"
if [ ${#opened[@]} -gt 0 ]; then
    depends+=", $(printf '%s\n' "${opened[@]}" | sort -u | paste -sd, - | sed 's/,/, /g')"
fi

cat >"$deb_root/DEBIAN/control" <<EOF
Package: vostrande-vexil
Version: $version
Architecture: amd64
Maintainer: Vostrande Audio <support@vostrande.audio>
Installed-Size: $(du -sk --apparent-size "$deb_root/usr" | cut -f1)
Depends: $depends
Section: sound
Priority: optional
Homepage: https://vostrande.audio
Description: stereo cassette-tape delay (VST3 and LV2 plug-ins, standalone)
 Vostrande Vexil is a tape delay whose repeats can be shuffled in tempo-locked
 slices, played backwards and frozen, with ping-pong, low and high cut, wow and
 flutter, saturation, tape age and a tone tilt. It has ten factory programs,
 user presets, Random with undo and redo, and per-knob "vary" modulation.
 .
 This package holds the VST3 plug-in, the LV2 plug-in and a standalone program
 that runs the delay on the sound card's input.
EOF
(cd "$deb_root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) >"$deb_root/DEBIAN/md5sums"
chmod 0644 "$deb_root/DEBIAN"/*
date_files "$deb_root"
deb="$out/vostrande-vexil_${version}_amd64.deb"
dpkg-deb --root-owner-group -Zxz --build "$deb_root" "$deb" >/dev/null

# lintian's errors fail the package; its warnings are listed for the release notes.
lintian --display-info --tag-display-limit 0 "$deb" >"$work/lintian.txt" 2>&1 || true
echo "lintian:"
sed 's/^/    /' "$work/lintian.txt"
if grep -q '^E: ' "$work/lintian.txt"; then
    fail "lintian reports errors"
fi

# --- Linux archive ----------------------------------------------------------------------------
archive_name="vostrande-vexil-$version-linux-x86_64"
archive_root="$work/tar/$archive_name"
copy_linux_artefacts "$archive_root" "$archive_root" "$archive_root/vostrande-vexil"
install -m 0644 "$root/LICENSE" "$archive_root/LICENSE"
sed "s/@VERSION@/$version/" "$packaging/INSTALL" >"$archive_root/INSTALL"
chmod 0644 "$archive_root/INSTALL"
install -m 0755 "$packaging/install.sh" "$archive_root/install.sh"
install -m 0644 "${manual[@]}" "$archive_root/"
date_files "$archive_root"
tar -C "$work/tar" --sort=name --owner=0 --group=0 --numeric-owner -cf - "$archive_name" \
    | gzip -9n >"$out/$archive_name.tar.gz"

# --- Windows ----------------------------------------------------------------------------------
windows_root="$work/windows"
mkdir -p "$windows_root"
cp -R "$windows_bundle" "$windows_root/"
find "$windows_root/$vst3" -name '*.vst3' -type f -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
sed 's/$/\r/' "$root/LICENSE" >"$windows_root/LICENSE.txt"
cp "${manual[@]}" "$windows_root/"
date_files "$windows_root"

# The installer's icon, from the application icon, made by JUCE's own icon tool.
juceaide="$(dpkg-query -L juce-modules-source | grep -m 1 '/juceaide$')"
"$juceaide" winicon "$work/vostrande-vexil.ico" "$packaging/icons/vostrande-vexil-256.png" \
    "$packaging/icons/vostrande-vexil-48.png" >/dev/null

makensis -V2 -DVERSION="$version" -DBUNDLE="$windows_root/$vst3" -DLICENSE="$windows_root/LICENSE.txt" \
    -DMANUAL="$windows_root/vostrande-vexil-manual" \
    -DICON="$work/vostrande-vexil.ico" -DOUTFILE="$out/VostrandeVexil-$version-win64-setup.exe" "$packaging/installer.nsi"

(cd "$windows_root" && find "$vst3" LICENSE.txt vostrande-vexil-manual.* | LC_ALL=C sort \
    | zip -q -X -9 "$out/VostrandeVexil-$version-win64.zip" -@)

# --- checksums --------------------------------------------------------------------------------
(cd "$out" && sha256sum -- *.deb *.tar.gz *.exe *.zip >SHA256SUMS)
echo "Packages in $out:"
for file in "$out"/*; do
    printf '    %10d  %s\n' "$(stat -c %s "$file")" "$(basename "$file")"
done
