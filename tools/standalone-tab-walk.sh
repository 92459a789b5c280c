#!/usr/bin/env bash
# Tabs through the Standalone under a virtual display (Xvfb :77) and takes a screenshot of the
# screen after each key, then one after Shift-Tab and one after Escape, to check by eye that the
# focus ring moves in reading order. Needs Xvfb, xdotool and ImageMagick's import.
#   tools/standalone-tab-walk.sh "build/VostrandeVexil_artefacts/Release/Standalone/Vostrande Vexil" OUTDIR [TABS]
set -u
app="$1"; out="$2"; count="${3:-38}"
mkdir -p "$out"
export DISPLAY=:77
Xvfb :77 -screen 0 1100x620x24 >/dev/null 2>&1 &
xvfb=$!
sleep 1.5
"$app" >/dev/null 2>&1 &
pid=$!
sleep 4
win=$(xdotool search --name "Vostrande Vexil" | head -1)
xdotool mousemove 5 5; xdotool windowfocus --sync "$win" 2>/dev/null; sleep 0.5
import -window root "$out/tab-00.png"
for i in $(seq 1 "$count"); do
    xdotool key Tab; sleep 0.35
    import -window root "$out/tab-$(printf %02d $i).png"
done
xdotool key shift+Tab; sleep 0.35; import -window root "$out/shift-tab.png"
xdotool key Escape; sleep 0.35; import -window root "$out/escape.png"
kill $pid; sleep 0.5; kill $xvfb
