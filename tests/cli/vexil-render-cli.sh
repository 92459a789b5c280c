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
<PARAMS><PARAM id="time" value="40.0"/><PARAM id="mix" value="100.0"/><EXTRA/><VARY/></PARAMS>
PRESET
"$render" --signal impulse --length 0.1 --preset "$work/Slow Tape.qvpreset" --save-state "$work/preset.bin" \
    --output "$work/preset.wav" > /dev/null
check "preset renders" test $? -eq 0
"$render" --signal impulse --length 0.1 --set time=40 --set mix=100 --output "$work/set.wav" > /dev/null
check "preset sounds as its values set by hand" cmp -s "$work/preset.wav" "$work/set.wav"

# Automation from a file follows the same rules as --at.
"$render" --signal pluck --length 0.2 --at 2400 mix=100 --at 4800 "time=20 ms" --output "$work/at.wav" > /dev/null
printf '# sample id=value\n2400 mix=100\n\n4800\ttime=20 ms\n' > "$work/automation.txt"
"$render" --signal pluck --length 0.2 --automation "$work/automation.txt" --output "$work/file.wav" > /dev/null
check "automation file renders" test $? -eq 0
check "automation file sounds as --at" cmp -s "$work/at.wav" "$work/file.wav"

# A state chunk around `text`: the magic, the text's length (little-endian), the text, a zero.
chunk_file() {
    local length=${#2}
    { printf 'VC2!'
      printf "\\x$(printf %02x $((length & 255)))\\x$(printf %02x $(((length >> 8) & 255)))"
      printf "\\x$(printf %02x $(((length >> 16) & 255)))\\x$(printf %02x $(((length >> 24) & 255)))"
      printf '%s\0' "$2"; } > "$1"
}
deep="<PARAMS>$(printf '<a<!--/>-->>%.0s' $(seq 100000))"
printf '%s' "$deep" > "$work/deep.qvpreset"
chunk_file "$work/deep.bin" "$deep"
chunk_file "$work/looping.bin" '<VST3PluginState><?a?>b</VST3PluginState>'
truncate -s 17M "$work/large.bin"
printf '0 mix=3\nsoon mix=3\n' > "$work/bad-automation.txt"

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
expect_error "state from a device" --load-state /dev/urandom --length 0.1
expect_error "state too large" --load-state "$work/large.bin" --length 0.1
expect_error "state nested too deep" --load-state "$work/deep.bin" --length 0.1
expect_error "state that loops the parser" --load-state "$work/looping.bin" --length 0.1
expect_error "preset nested too deep" --preset "$work/deep.qvpreset" --length 0.1
expect_error "preset from a folder" --preset "$work" --length 0.1
expect_error "input from a device" --input /dev/zero --length 0.1
expect_error "automation from a device" --automation /dev/zero --length 0.1
expect_error "malformed automation line" --automation "$work/bad-automation.txt" --length 0.1
expect_error "missing automation file" --automation "$work/none.txt" --length 0.1
expect_error "unknown option" --loud

"$render" --help > "$work/help.txt"
for option in --plugin --list --input --signal --length --rate --block --mono --tempo --no-tempo --playing \
              --stopped --ppq --no-playhead --program --set --at --automation --load-state --save-state --preset \
              --output; do
    check "help documents $option" grep -q -- "$option" "$work/help.txt"
done

echo "vexil-render: $passed passed, $failed failed"
test "$failed" -eq 0
