#!/usr/bin/env bash
# The manual's check against the product, as the build runs it: the manual as it is passes, and a
# copy that leaves out a parameter, a program or a key, or names a parameter, a picture or a fact
# the product does not have, fails with a line saying what is wrong.
#
# usage: manual-check-cli.sh PYTHON build-manual.py --snapshot VEXIL-SNAPSHOT --output FOLDER
set -uo pipefail

python="$1" script="$2" snapshot="$4"
source_dir="$(dirname "$script")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

mkdir -p "$work/build"
"$snapshot" --manual-facts "$work/facts.json" >/dev/null || { echo "FAILED: vexil-snapshot --manual-facts" >&2; exit 1; }

check_manual() # manual.md: runs the check, its output in $work/out.txt; its exit status
{
    "$python" "$script" --snapshot "$snapshot" --facts "$work/facts.json" --output "$work/build" --source "$1" \
        --check-only >"$work/out.txt" 2>&1
}

if check_manual "$source_dir/manual.md"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    echo "FAILED: the manual as it is does not pass its check" >&2
    cat "$work/out.txt" >&2
fi

# A change to the manual (a sed script) and a line the check must print for it.
cases=(
    '/^feedback: /d'                          'parameter "feedback" (Feedback) is in no controls table'
    '/^pingSide: /d'                          'parameter "pingSide" (Ping-Pong Side) is in no controls table'
    's/^mix: /feedback: /'                    'parameter "feedback" (Feedback) is in 2 controls tables'
    's/^output: /volume: /'                   'the product has no parameter "volume"'
    '/^Tremolo Ghost: /d'                     'program 6 "Tremolo Ghost" is missing from the manual'
    's/^Long Hallway: .*/Long Hallway:/'      '"Long Hallway" has no line on what it is for'
    's/^Clean Slate: /Clean Plate: /'         'the product has no program "Clean Plate"'
    's/^Page Up, Page Down: /Page Down: /'    'key "Page Up" (on the knob) is missing'
    '/^Escape: /d'                            'key "Escape" (on the window) is missing'
    's/picture:help)/picture:helper)/'        'picture:helper is not in pictures.txt'
    's/picture:help)/picture:editor)/'        'picture help of pictures.txt is not used'
    's/{{version}}/{{release}}/'              '{{release}}: no such fact'
    's/{{param.time.middle}}/{{param.time.centre}}/'  '{{param.time.centre}}: no such parameter field'
)
for ((i = 0; i < ${#cases[@]}; i += 2)); do
    change="${cases[i]}" expected="${cases[i + 1]}"
    sed "$change" "$source_dir/manual.md" >"$work/manual.md"
    if cmp -s "$source_dir/manual.md" "$work/manual.md"; then
        failed=$((failed + 1))
        echo "FAILED: \"$change\" changes nothing in manual.md" >&2
    elif check_manual "$work/manual.md"; then
        failed=$((failed + 1))
        echo "FAILED: the check passes a manual changed by \"$change\"" >&2
    elif ! grep -qF -- "$expected" "$work/out.txt"; then
        failed=$((failed + 1))
        echo "FAILED: for \"$change\" the check does not say: $expected" >&2
        cat "$work/out.txt" >&2
    else
        passed=$((passed + 1))
    fi
done

echo "manual check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
