#!/usr/bin/env bash
# The real program's sound while an arrow key is held against a wall: the
# blocked sound starts again with every key repeat. Each start must end the
# sound's earlier copy, and the mix must never reach full scale.
set -u
binary=$(realpath "$1")
. "$(dirname "$0")/lib.sh"

# The sound driver writes the mix as it plays: the file's size marks a time.
# The start-up sound is over once the mix has sounded and its last tenth of
# a second is silent.
start_up_sound_over() {
    python3 - "$workdir/audio.raw" <<'PY'
import array, sys
data = open(sys.argv[1], "rb").read()
mix = array.array("h")
mix.frombytes(data[:len(data) // 4 * 4])
tail = mix[-8820:]
sys.exit(0 if len(mix) > len(tail) and any(mix) and not any(tail) else 1)
PY
}

start_game "$binary"
wait_for start_up_sound_over || fail "the start-up sound was not heard to its end"
held_from=$(stat -c %s "$workdir/audio.raw")
xdotool keydown Right                    # the man of level 1 has a wall to his right
sleep 2                                  # the length of the hold
xdotool keyup Right
held_to=$(stat -c %s "$workdir/audio.raw")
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
# The key repeats after its first press: the wall sounds for most of the
# hold, however much of it a busy machine let the driver write.
assert sounding >= 0.6 * len(levels), f"{sounding * 0.05:.2f} s of sound in the {len(levels) * 0.05:.2f} s held"
peak = max(abs(s) for s in held)
print(f"held: {sounding * 0.05:.2f} s of sound, peak {20 * math.log10(peak / 32768):.1f} dBFS")
PY
echo "e2e: a key held against a wall sounds without clipping"
