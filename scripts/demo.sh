#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 into the user's plug-in folders, renders a demo
# through the installed VST3, loaded as a DAW loads it, and paints the editor as it looks after it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEXIL_BUILD_DIR:-$root/build}"

"$root/scripts/install-dependencies.sh"
"$root/scripts/build.sh"

artefacts="$build/VostrandeVexil_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Vostrande Vexil.vst3" "$HOME/.lv2/Vostrande Vexil.lv2"
cp -r "$artefacts/VST3/Vostrande Vexil.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/Vostrande Vexil.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/Vostrande Vexil.vst3 and $HOME/.lv2/Vostrande Vexil.lv2"

output="$root/out/vexil-demo.wav"
mkdir -p "$root/out"
"$build/tools/vexil-render/vexil-render" \
    --plugin "$HOME/.vst3/Vostrande Vexil.vst3" \
    --signal pluck --length 8 --tempo 120 --program "Dotted Drift" \
    --output "$output"
echo "Demo: $output"

picture="$root/out/vexil-editor.png"
"$build/tools/vexil-snapshot/vexil-snapshot" --editor --program "Dotted Drift" --signal pluck \
    --output "$picture" >/dev/null
echo "Editor: $picture"
