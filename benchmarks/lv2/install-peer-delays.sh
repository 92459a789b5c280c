#!/usr/bin/env bash
# Installs the LV2 delays Debian ships that the LV2 block benchmark measures the plug-in against:
# Calf Vintage Delay, ZamDelay, Ardour's ACE Delay and LSP Artistic Delay. Only the benchmark
# uses them; nothing else needs them. Run as root (or through sudo).
set -euo pipefail

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    calf-plugins zam-plugins ardour-lv2-plugins lsp-plugins-lv2
