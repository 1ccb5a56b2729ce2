#!/usr/bin/env bash
# The real program's sound while an arrow key is held against a wall: the
# blocked sound starts again with every key repeat. Each start must end the
# sound's earlier copy, and the mix must never reach full scale.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

start_game "$binary"
sleep 2                                  # the start-up sound is over
# The sound driver writes the mix as it plays, so the file's size marks the hold.
held_from=$(stat -c %s "$workdir/audio.raw")
xdotool keydown Right                    # the man of level 1 has a wall to his right
sleep 2
xdotool keyup Right
held_to=$(stat -c %s "$workdir/audio.raw")
sleep 0.5
keys ctrl+q
wait_for_exit || fail "exit code $?"
grep -qx "lastscore=1" box.ini || fail "the man left level 1: $(cat box.ini)"

python3 - "$workdir/audio.raw" "$held_from" "$held_to" <<'PY' || fail "the held key's sound is not as it should be"
import array, math, sys
# Signed 16-bit stereo at 44.1 kHz.
mix = array.array("h")
mix.frombytes(open(sys.argv[1], "rb").read())
clipped = sum(1 for s in mix if abs(s) >= 32767)
assert clipped == 0, f"{clipped} samples at full scale"
held = mix[int(sys.argv[2]) // 2:int(sys.argv[3]) // 2]
window = 4410  # 50 ms
levels = [math.sqrt(sum(s * s for s in held[i:i + window]) / window) for i in range(0, len(held) - window, window)]
sounding = sum(1 for rms in levels if rms > 32768 * 10 ** (-40 / 20))
# The key repeats after its first press: the wall sounds for most of the hold.
assert sounding * 0.05 >= 1.2, f"{sounding * 0.05:.2f} s of sound in the {len(levels) * 0.05:.2f} s held"
peak = max(abs(s) for s in held)
print(f"held: {sounding * 0.05:.2f} s of sound, peak {20 * math.log10(peak / 32768):.1f} dBFS")
PY
echo "e2e: a key held against a wall sounds without clipping"
