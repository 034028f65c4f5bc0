#!/usr/bin/env bash
# Seeded pilot runs recorded with --record verify with --verify (the same summary figures, exit 0)
# and replay with the same state hash at every second; the data folder keeps the last and the
# best run; a run that does not reproduce exits 1, and each file that cannot be read exits 2
# with one line saying why.
set -euo pipefail
game="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export VANTOREL_DATA_DIR="$work/data" VANTOREL_CACHE_DIR="$work/cache"
figures() { sed -E 's/.*(score=[0-9-]+ stars=[0-9-]+ level=[0-9]+ launched=[0-9]+).*/\1/' <<<"$1"; }

for seed in 1 9; do
  played=$("$game" --headless --autoplay --seconds 1200 --seed "$seed" --record "$work/run$seed.vrun" --hashes)
  line=$(head -n1 <<<"$played")
  echo "played $seed:   $line"
  case "$line" in *game_over=yes*) ;; *) echo "seed $seed reached no game over"; exit 1 ;; esac
  [ -s "$work/run$seed.vrun" ] || { echo "--record wrote nothing"; exit 1; }
  cmp -s "$work/run$seed.vrun" "$work/data/lastrun.vrun" || { echo "the last run is not the one played"; exit 1; }
  verified=$("$game" --verify "$work/run$seed.vrun" --hashes)
  echo "verified $seed: $(head -n1 <<<"$verified")"
  [ "$(figures "$line")" = "$(figures "$(head -n1 <<<"$verified")")" ] ||
    { echo "--verify gave other figures than the run"; exit 1; }
  # The same state at every second, from the first to the end.
  [ "$(grep '^hashes=' <<<"$played")" = "$(grep '^hashes=' <<<"$verified")" ] ||
    { echo "the replay's per-second hashes differ from the run's"; exit 1; }
  [ "$(grep '^hashes=' <<<"$played" | tr ',' '\n' | wc -l)" -gt 60 ] || { echo "too few hashes"; exit 1; }
  replayed=$("$game" --replay "$work/run$seed.vrun" --headless)
  [ "$(figures "$line")" = "$(figures "$replayed")" ] || { echo "--replay gave other figures"; exit 1; }
done
# Pause and resume by the battle's own buttons, five seconds apart, land in the run: the replay
# stands still for those frames too, and ends the same.
played=$("$game" --headless --autoplay --seconds 1200 --seed 1 --record "$work/paused.vrun" \
  --tap btnPause@2000 --tap btnResume@2300 --hashes)
verified=$("$game" --verify "$work/paused.vrun" --hashes)
echo "paused:   $(head -n1 <<<"$played")"
[ "$(figures "$(head -n1 <<<"$played")")" = "$(figures "$(head -n1 <<<"$verified")")" ] ||
  { echo "a paused run did not verify"; exit 1; }
[ "$(grep '^hashes=' <<<"$played")" = "$(grep '^hashes=' <<<"$verified")" ] ||
  { echo "a paused run's hashes differ"; exit 1; }
[ "$(grep '^hashes=' <<<"$played")" != "$(grep '^hashes=' <<<"$("$game" --verify "$work/run1.vrun" --hashes)")" ] ||
  { echo "the pause left no trace in the run"; exit 1; }

# The better of the two runs is the best one kept.
best=1
[ "$(sed -E 's/.*score=([0-9]+).*/\1/' <<<"$("$game" --verify "$work/run9.vrun")")" -gt \
  "$(sed -E 's/.*score=([0-9]+).*/\1/' <<<"$("$game" --verify "$work/run1.vrun")")" ] && best=9
cmp -s "$work/data/bestrun.vrun" "$work/run$best.vrun" || { echo "the best run kept is not the best"; exit 1; }
# Watching changes no progress: the save is as the last run left it.
cp "$work/data/thescores.fun" "$work/save-before"
"$game" --verify "$work/run1.vrun" >/dev/null
cmp -s "$work/data/thescores.fun" "$work/save-before" || { echo "--verify changed the save"; exit 1; }

# A run that reads well but was not played so (its recorded score raised by one), and one made
# by a build whose battle content differs (its content id changed), both signed again.
python3 - "$work/run1.vrun" "$work/forged.vrun" "$work/foreign.vrun" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
def varint(buf, i):
    v = shift = 0
    while True:
        b = buf[i]; i += 1; v |= (b & 0x7F) << shift; shift += 7
        if not b & 0x80: return v, i
def put(v):
    out = bytearray()
    while v >= 0x80: out.append((v & 0x7F) | 0x80); v >>= 7
    out.append(v); return out
_, i = varint(data, 4)          # version
length, body = varint(data, i)  # body length
j = body + 8                    # content id
_, j = varint(data, j)          # seed
j += 3 + 32                     # choices, clock
_, j = varint(data, j)          # frames
score, k = varint(data, j)      # zigzag score
def signed(new):
    out = data[:4] + put(1) + put(len(new)) + new
    return out + struct.pack('<I', zlib.crc32(bytes(out)))
open(sys.argv[2], 'wb').write(signed(data[body:j] + put(score + 2) + data[k:body + length]))
foreign = bytearray(data[body:body + length])
foreign[0] ^= 1
open(sys.argv[3], 'wb').write(signed(foreign))
PY
status=0
msg=$("$game" --verify "$work/forged.vrun" 2>&1 >/dev/null) || status=$?
echo "forged: $msg"
[ "$status" = 1 ] || { echo "a run that does not reproduce must exit 1, got $status"; exit 1; }
grep -q 'did not reproduce: score' <<<"$msg" || { echo "the mismatch must be named"; exit 1; }

# Files that cannot be read: what each is, then what --verify must say of it.
good="$work/run1.vrun"
size=$(stat -c %s "$good")
head -c $((size / 2)) "$good" >"$work/cut.vrun"
cp "$good" "$work/damaged.vrun"
printf '\x55' | dd of="$work/damaged.vrun" bs=1 seek=$((size / 2)) conv=notrunc status=none
cp "$good" "$work/version.vrun"
printf '\x07' | dd of="$work/version.vrun" bs=1 seek=4 conv=notrunc status=none
cp "$work/data/thescores.fun" "$work/save.vrun"
: >"$work/empty.vrun"
while IFS='|' read -r file says; do
  status=0
  msg=$("$game" --verify "$work/$file" 2>&1 >/dev/null) || status=$?
  echo "$file: $msg"
  [ "$status" = 2 ] || { echo "$file: exit status $status, not 2"; exit 1; }
  [ "$(wc -l <<<"$msg")" = 1 ] || { echo "$file: more than one line"; exit 1; }
  grep -q "$says" <<<"$msg" || { echo "$file: the line does not say \"$says\""; exit 1; }
done <<'TABLE'
cut.vrun|cut short
damaged.vrun|damaged
version.vrun|another version of the game
save.vrun|not a Vantorel run
empty.vrun|not a Vantorel run
foreign.vrun|another build's battle content
missing.vrun|no such file
TABLE
echo "replays verified"
