#!/usr/bin/env bash
# The main job: set-up and build (Linux tree only), then the plug-in at work through aaxhost:
# its parameter table, and a few seconds of a 440 Hz tone rendered through it with a MIDI file
# whose notes retrigger the modulation. The output audio, its plot and the saved state go to ./out/.
set -euo pipefail
cd "$(dirname "$0")/.."
OMBRETTE_SKIP_WINDOWS=1 scripts/install-deps.sh
scripts/build.sh linux

tool=build/aaxhost/aaxhost
mkdir -p out
"$tool" generate --audio out/input.wav --seconds 4 --frequency 440 --channels 1 \
    --midi out/retrigger.mid --tempo 120 --note-every 1.25

echo
"$tool" params

echo
# 3 Hz (the rate control is logarithmic from 0.05 to 20 Hz), 80 % depth, the right channel half a
# cycle behind the left: a tremolo that pans, restarted by every note. --overwrite: a second run of
# the job replaces the first one's outputs.
"$tool" render out/input.wav out/output.wav --layout mono-stereo --midi out/retrigger.mid --tempo 120 \
    --set Rate=0.6834 --set Depth=0.8 --set "Stereo phase=1" \
    --plot out/output.png --save-state out/output.aaxstate --overwrite

echo
echo "Output audio: $(pwd)/out/output.wav"
echo "Plot:         $(pwd)/out/output.png"
echo "Saved state:  $(pwd)/out/output.aaxstate (aaxhost state show out/output.aaxstate)"
