#!/usr/bin/env bash
# Installs the Vostrande Vexil plug-ins from this folder for the current user (~/.vst3, ~/.lv2) or,
# with --system, for everyone (/usr/lib/vst3, /usr/lib/lv2), and removes them again with
# --uninstall. Every file and folder it makes is written to a list, and --uninstall removes exactly
# those: folders that were there before, and anything else in them, stay.
set -euo pipefail

usage()
{
    cat <<'TEXT'
usage: ./install.sh [--system] [--uninstall]

  (no option)   copy the VST3 into ~/.vst3 and the LV2 into ~/.lv2
  --system      copy them into /usr/lib/vst3 and /usr/lib/lv2 instead (as root)
  --uninstall   remove what ./install.sh put there (give --system again for a system install)
TEXT
}

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
vst3_bundle="Vostrande Vexil.vst3"
lv2_bundle="Vostrande Vexil.lv2"

system=false
uninstall=false
for argument in "$@"; do
    case "$argument" in
        --system) system=true ;;
        --uninstall) uninstall=true ;;
        -h|--help) usage; exit 0 ;;
        *) usage >&2; exit 2 ;;
    esac
done

if $system; then
    vst3_folder=/usr/lib/vst3
    lv2_folder=/usr/lib/lv2
    record_folder=/var/lib/vostrande-vexil
else
    vst3_folder="$HOME/.vst3"
    lv2_folder="$HOME/.lv2"
    record_folder="${XDG_DATA_HOME:-$HOME/.local/share}/vostrande-vexil"
fi
record="$record_folder/installed-files"

remove_recorded() # removes the recorded paths, newest first; folders only when empty
{
    local paths=() path index
    mapfile -t paths <"$record"
    rm -f "$record"
    for ((index = ${#paths[@]} - 1; index >= 0; --index)); do
        path="${paths[index]}"
        if [ -d "$path" ] && [ ! -L "$path" ]; then
            rmdir "$path" 2>/dev/null || echo "Kept $path: it holds files install.sh did not put there"
        else
            rm -f "$path"
        fi
    done
}

if $uninstall; then
    if [ ! -f "$record" ]; then
        echo "Nothing to remove: install.sh has not installed Vostrande Vexil into $vst3_folder and $lv2_folder"
        exit 0
    fi
    remove_recorded
    echo "Removed Vostrande Vexil from $vst3_folder and $lv2_folder"
    exit 0
fi

for bundle in "$here/$vst3_bundle" "$here/$lv2_bundle"; do
    [ -d "$bundle" ] || { echo "install.sh: $bundle is missing; unpack the whole archive first" >&2; exit 1; }
done

# An earlier install by this script is replaced; one made some other way is left alone.
if [ -f "$record" ]; then
    remove_recorded >/dev/null
fi
for target in "$vst3_folder/$vst3_bundle" "$lv2_folder/$lv2_bundle"; do
    if [ -e "$target" ]; then
        echo "install.sh: $target is already there, not installed by this script; remove it first" >&2
        exit 1
    fi
done

made=()
make_folder() # makes a folder and its missing parents, noting each one made
{
    local folder="$1" missing=()
    while [ ! -d "$folder" ]; do
        missing=("$folder" "${missing[@]}")
        folder="$(dirname "$folder")"
    done
    for folder in "${missing[@]}"; do
        mkdir "$folder"
        made+=("$folder")
    done
}

copy_bundle() # bundle destination-folder
{
    make_folder "$2"
    made+=("$2/$1")
    cp -R "$here/$1" "$2/"
    mapfile -t -O "${#made[@]}" made < <(find "$2/$1" -mindepth 1)
}

# The record folder comes first, so the record can be written even if a copy fails half-way.
make_folder "$record_folder"
trap 'printf "%s\n" "${made[@]}" >"$record"' EXIT
copy_bundle "$vst3_bundle" "$vst3_folder"
copy_bundle "$lv2_bundle" "$lv2_folder"

echo "Installed $vst3_folder/$vst3_bundle"
echo "Installed $lv2_folder/$lv2_bundle"
again="$0"
! $system || again+=" --system"
echo "Remove them with: $again --uninstall"
