#!/bin/sh
# Writes the engine's sample sounds into Pelmo4D/media/sounds/ (deterministic: fixed tones, a
# fixed Ogg serial number, no comments or dates in the files).
#   tone_440.wav: 1 s of a 440 Hz sine, 16-bit mono, 22050 Hz (a whole-file sound);
#   chord_3s.ogg: 3 s of a 330 Hz + 495 Hz chord, mono, 44100 Hz (long enough for two stream
#   buffers of 128 KiB).
set -eu
out="$(cd "$(dirname "$0")/.." && pwd)/Pelmo4D/media/sounds"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -D -n -r 22050 -b 16 -c 1 "$out/tone_440.wav" synth 1 sine 440 vol 0.5
sox -D -n -r 44100 -b 16 -c 1 "$tmp/chord.wav" synth 3 sine 330 sine 495 remix - vol 0.5
oggenc -Q --serial 4242 -q 3 -o "$out/chord_3s.ogg" "$tmp/chord.wav"
