#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, and any further ones named as
# arguments (a stage's own tools). Uses sudo only when not root.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libgl-dev libcurl4-openssl-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libxtst-dev
    libgtest-dev googletest libbenchmark-dev
    xvfb xauth
    clang libclang-rt-14-dev
    # The manual: pandoc writes the page, WeasyPrint the PDF (python3-munkres stands in for SciPy,
    # which WeasyPrint's font library would otherwise pull in), pdftotext reads the PDF back.
    pandoc weasyprint python3-munkres poppler-utils
    # The hosts the README and the manual show commands for, which a test runs as written
    # (tests/cli/user-examples.py): ecasound, lilv's lv2apply, jalv on JACK's dummy driver.
    ecasound lilv-utils jalv jackd2
)

packages+=("$@")
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi

# On a fresh machine an unattended upgrade may hold apt's locks. apt waits for dpkg's lock itself
# (DPkg::Lock::Timeout) but not for the package lists' lock, so a run refused a lock is retried.
retry_seconds="${VEXIL_APT_RETRY_SECONDS:-10}"
apt_get() {
    local attempt output
    for attempt in $(seq 60); do
        if output="$(DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get -o DPkg::Lock::Timeout=600 "$@" 2>&1)"; then
            [ -z "$output" ] || printf '%s\n' "$output"
            return 0
        fi
        printf '%s\n' "$output" >&2
        grep -q "Could not get lock" <<< "$output" || return 1
        echo "Another package manager holds apt's lock; trying again in $retry_seconds s (attempt $attempt)" >&2
        sleep "$retry_seconds"
    done
    return 1
}

echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
