#!/usr/bin/env bash
# Drives vexil-render as a user would: the listing, a render, a state round trip, and every kind of
# bad input, which must give one line on stderr, a non-zero exit and no output file.
set -uo pipefail

render="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

check() {
    local name="$1"; shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name" >&2
    fi
}

"$render" --list > "$work/list.txt" 2> "$work/list.err"
check "list exits 0" test $? -eq 0
check "list names the plug-in" grep -qx $'name\tVostrande Vexil' "$work/list.txt"
check "list names the vendor" grep -qx $'vendor\tVostrande Audio' "$work/list.txt"
check "twenty-two parameters" test "$(grep -c '^parameter' "$work/list.txt")" -eq 22
check "time comes first" grep -q $'^parameter\t0\ttime\tTime\t' "$work/list.txt"
check "tone comes last of ours" grep -q $'^parameter\t19\ttone\tTone\t' "$work/list.txt"
check "eleven programs" test "$(grep -c '^program' "$work/list.txt")" -eq 11
check "Init first" grep -qx $'program\t0\tInit' "$work/list.txt"
check "Dotted Drift last" grep -qx $'program\t10\tDotted Drift' "$work/list.txt"
check "mono input accepted" grep -qx $'layout\tmono>stereo\taccepted' "$work/list.txt"
check "mono output refused" grep -qx $'layout\tstereo>mono\trefused' "$work/list.txt"

"$render" --signal impulse --length 1 --program "Clean Slate" --set "time=1.5 s" --set mix=100 \
    --at 24000 feedback=0 --save-state "$work/state.bin" --output "$work/out.wav" > /dev/null
check "render exits 0" test $? -eq 0
check "render writes the file" test -s "$work/out.wav"
check "render saves the state" test -s "$work/state.bin"

"$render" --signal silence --length 0.1 --load-state "$work/state.bin" --save-state "$work/again.bin" \
    --output "$work/again.wav" > /dev/null
check "state reloads" cmp -s "$work/state.bin" "$work/again.bin"

cat > "$work/Slow Tape.qvpreset" <<'PRESET'
<?xml version="1.0" encoding="UTF-8"?>
<PARAMS><PARAM id="time" value="1234.0"/><PARAM id="mix" value="100.0"/><EXTRA/><VARY wow="0.25"/></PARAMS>
PRESET
"$render" --signal impulse --length 0.1 --preset "$work/Slow Tape.qvpreset" --save-state "$work/preset.bin" \
    --output "$work/preset.wav" > /dev/null
check "preset renders" test $? -eq 0
check "preset changes the saved sound" test "$(cmp -s "$work/preset.bin" "$work/again.bin"; echo $?)" -ne 0

expect_error() {
    local name="$1"; shift
    rm -f "$work/bad.wav"
    "$render" "$@" --output "$work/bad.wav" > /dev/null 2> "$work/err.txt"
    local code=$?
    check "$name: non-zero exit" test $code -ne 0
    check "$name: one line on stderr" test "$(wc -l < "$work/err.txt")" -eq 1
    check "$name: no output" test ! -e "$work/bad.wav"
}

expect_error "missing plug-in" --plugin "$work/none.vst3" --length 0.1
expect_error "missing input" --input "$work/none.wav"
expect_error "unreadable input" --input "$work/state.bin"
expect_error "unknown parameter" --set loudness=3 --length 0.1
expect_error "unknown program" --program "Nope" --length 0.1
expect_error "program number out of range" --program 11 --length 0.1
expect_error "malformed number" --length 1.x
expect_error "malformed automation" --at soon mix=3 --length 0.1
expect_error "missing state" --load-state "$work/none.bin" --length 0.1
expect_error "unreadable preset" --preset "$work/state.bin" --length 0.1
expect_error "unknown option" --loud

"$render" --help > "$work/help.txt"
for option in --plugin --list --input --signal --length --rate --block --mono --tempo --no-tempo --playing \
              --stopped --ppq --no-playhead --program --set --at --load-state --save-state --preset --output; do
    check "help documents $option" grep -q -- "$option" "$work/help.txt"
done

echo "vexil-render: $passed passed, $failed failed"
test "$failed" -eq 0
