#!/usr/bin/env bash
# Installs the cross tools for the 64-bit Windows build (mingw-w64 with posix threads, Wine) and
# builds the two image libraries JUCE needs there, libjpeg-turbo and libpng, as static libraries
# from Debian's own source packages: Debian ships no mingw builds of them, and its JUCE has the
# bundled copies removed.
#
# usage: scripts/windows-deps.sh PREFIX    (the libraries land in PREFIX/lib, headers in PREFIX/include)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
prefix="${1:?usage: windows-deps.sh PREFIX}"
toolchain="$root/cmake/x86_64-w64-mingw32.cmake"

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

packages=(
    cmake make dpkg-dev python3
    gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    libz-mingw-w64-dev
    wine wine64
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

# `apt-get source` needs a source line for the release the machine runs.
needs_update=false
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    # apt refuses two entries for one archive that disagree on the signing key.
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    options=""
    if grep -rqsi "signed-by.*$keyring" /etc/apt/sources.list /etc/apt/sources.list.d/; then
        options="[signed-by=$keyring] "
    fi
    echo "deb-src ${options}http://deb.debian.org/debian $codename main" \
        | "${as_root[@]}" tee /etc/apt/sources.list.d/vexil-deb-src.list >/dev/null
    needs_update=true
fi

if [ ${#missing[@]} -gt 0 ] || $needs_update; then
    "${as_root[@]}" apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f "$prefix/lib/libjpeg.a" ] && [ -f "$prefix/lib/libpng.a" ] && [ -f "$prefix/include/jpegint.h" ]; then
    exit 0
fi

sources="$prefix/src"
rm -rf "$sources"
mkdir -p "$sources"
(cd "$sources" && apt-get source -qq --download-only libjpeg-turbo libpng1.6 \
    && for dsc in *.dsc; do dpkg-source --no-check -x "$dsc" >/dev/null; done)

# Static, release, no programs or tests: only what the plug-in links. libjpeg-turbo goes without
# its SIMD code, which would need nasm, for the few small images the editor decodes.
cross_build() # name source-dir cmake-options...
{
    local name="$1" source="$2"
    shift 2
    cmake -S "$source" -B "$sources/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >/dev/null
    cmake --build "$sources/build-$name" --parallel 2 >/dev/null
    cmake --install "$sources/build-$name" >/dev/null
}

cross_build jpeg "$(echo "$sources"/libjpeg-turbo-*/)" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF -DWITH_JAVA=OFF

cross_build png "$(echo "$sources"/libpng1.6-*/)" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF

# JUCE asks for libjpeg's internal declarations too (JPEG_INTERNALS), as Debian's libjpeg-dev
# installs them.
cp "$(echo "$sources"/libjpeg-turbo-*/)jpegint.h" "$prefix/include/"

# JUCE includes jpeglib.h inside its own namespace after windows.h, whose rpcndr.h makes libjpeg's
# jconfig.h skip its `boolean` typedef; JUCE's calls then name a type the namespace lacks. Declare
# it unconditionally (the same unsigned char rpcndr.h uses).
jconfig="$prefix/include/jconfig.h"
perl -0pi -e 's/#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;)\n#endif/$1/' "$jconfig"
grep -qx "typedef unsigned char boolean;" "$jconfig" && ! grep -q "__RPCNDR_H__" "$jconfig" \
    || { echo "windows-deps: unexpected $jconfig" >&2; exit 1; }

# The sources are no longer needed; the installed libraries are all the build uses.
rm -rf "$sources"
echo "Windows libraries in $prefix"
