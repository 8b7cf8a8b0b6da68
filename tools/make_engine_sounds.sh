#!/bin/sh
# Writes the engine's sample sounds into Pelmo4D/media/sounds/ (deterministic: fixed tones, a
# fixed Ogg serial number, no comments or dates in the files).
#   tone_440.wav: 1 s of a 440 Hz sine, 16-bit mono, 22050 Hz (a whole-file sound);
#   chord_3s.ogg: 3 s of a 330 Hz + 495 Hz chord, mono, 44100 Hz (long enough for two stream
#   buffers of 128 KiB).
# With --check the sounds are made in a temporary folder and compared with the committed ones.
set -eu
media="$(cd "$(dirname "$0")/.." && pwd)/Pelmo4D/media/sounds"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out="$media"
[ "${1:-}" = "--check" ] && out="$tmp/out"
mkdir -p "$out"
sox -D -n -r 22050 -b 16 -c 1 "$out/tone_440.wav" synth 1 sine 440 vol 0.5
sox -D -n -r 44100 -b 16 -c 1 "$tmp/chord.wav" synth 3 sine 330 sine 495 remix - vol 0.5
oggenc -Q --serial 4242 -q 3 -o "$out/chord_3s.ogg" "$tmp/chord.wav"
if [ "$out" != "$media" ]; then
  for f in tone_440.wav chord_3s.ogg; do cmp "$out/$f" "$media/$f"; done
fi
