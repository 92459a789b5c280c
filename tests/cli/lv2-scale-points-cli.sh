#!/usr/bin/env bash
# The metadata step on the three kinds of description it meets: JUCE 7.0.5's normalised scale
# points (made plain), plain ones as later exporters write them (left byte for byte), and points
# under a 0 .. 1 range (already plain). A second run changes nothing.
set -uo pipefail

tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0

check() {
    local name="$1"; shift
    "$@" || { failed=$((failed + 1)); echo "FAILED: $name" >&2; }
}

# One stepped parameter with three entries over MIN .. MAX, its points at VALUES.
describe() {
    local minimum="$1" maximum="$2"; shift 2
    printf '@prefix plug: <https://example.org/fx:> .\n\nplug:side\n\ta lv2:Parameter ;\n'
    printf '\trdfs:label "Side, or \\"which\\". end" ;\n\tlv2:default %s ;\n' "$minimum"
    printf '\tlv2:minimum %s ;\n\tlv2:maximum %s\t ;\n\tlv2:scalePoint ' "$minimum" "$maximum"
    local label=0 value
    for value in "$@"; do
        [ "$label" -eq 0 ] || printf ', '
        printf '[\n\t\trdfs:label "entry %s." ;\n\t\trdf:value %s ;\n\t]' "$label" "$value"
        label=$((label + 1))
    done
    printf ' .\n\nplug:gain\n\ta lv2:Parameter ;\n\tlv2:minimum -24 ;\n\tlv2:maximum 12 .\n'
}

describe 0 2 0 0.5 1 > "$work/normalised.ttl"
describe 0 2 0 1 2 > "$work/plain.ttl"
describe 4 6 0 0.5 1 > "$work/offset.ttl"
describe 4 6 4 5 6 > "$work/offset-plain.ttl"
describe 0 1 0 0.5 1 > "$work/unit.ttl"

cp "$work/normalised.ttl" "$work/a.ttl"
check "normalised points are mended" "$tool" "$work/a.ttl" > /dev/null
check "to the plain list" cmp -s "$work/a.ttl" "$work/plain.ttl"
cp "$work/offset.ttl" "$work/b.ttl"
check "a range away from zero is mended" "$tool" "$work/b.ttl" > /dev/null
check "to its own plain values" cmp -s "$work/b.ttl" "$work/offset-plain.ttl"

for kind in plain offset-plain unit; do
    cp "$work/$kind.ttl" "$work/c.ttl"
    check "$kind runs" "$tool" "$work/c.ttl"
    check "$kind is left as it is" cmp -s "$work/c.ttl" "$work/$kind.ttl"
done

check "a missing file fails" test "$("$tool" "$work/none.ttl" 2>/dev/null; echo $?)" -ne 0

[ "$failed" -eq 0 ] && echo "all checks passed"
exit $(( failed > 0 ))
