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

# A run cut short by --seconds is written as far as it went: its replay ends at the same frame,
# with the plane still flying, and verifies. With no battle at all nothing is written, and the
# program says so and fails.
cutline=$("$game" --headless --autoplay --seconds 40 --seed 5 --record "$work/cut-short.vrun")
echo "cut short: $cutline"
[ -s "$work/cut-short.vrun" ] || { echo "a run cut short was not written"; exit 1; }
verified=$("$game" --verify "$work/cut-short.vrun") || { echo "a run cut short did not verify"; exit 1; }
echo "verified: $verified"
[ "$(figures "$cutline")" = "$(figures "$verified")" ] || { echo "a run cut short verified to other figures"; exit 1; }
grep -q 'game_over=no' <<<"$verified" || { echo "the replay of a run cut short reached a game over"; exit 1; }
status=0
msg=$("$game" --headless --frames 30 --record "$work/no-battle.vrun" 2>&1 >/dev/null) || status=$?
[ "$status" != 0 ] && [ ! -e "$work/no-battle.vrun" ] && [ "$(wc -l <<<"$msg")" = 1 ] &&
  grep -q 'no battle was recorded' <<<"$msg" || { echo "no battle recorded: exit $status, \"$msg\""; exit 1; }

# The better of the two runs is the best one kept.
best=1
[ "$(sed -E 's/.*score=([0-9]+).*/\1/' <<<"$("$game" --verify "$work/run9.vrun")")" -gt \
  "$(sed -E 's/.*score=([0-9]+).*/\1/' <<<"$("$game" --verify "$work/run1.vrun")")" ] && best=9
cmp -s "$work/data/bestrun.vrun" "$work/run$best.vrun" || { echo "the best run kept is not the best"; exit 1; }
# Watching changes no progress: the save is as the last run left it.
cp "$work/data/thescores.fun" "$work/save-before"
"$game" --verify "$work/run1.vrun" >/dev/null
cmp -s "$work/data/thescores.fun" "$work/save-before" || { echo "--verify changed the save"; exit 1; }

# Runs that read well but were not played so, each signed again: its recorded score raised by
# one, its final state hash changed, its state hash of second 20 changed; and one made by a build
# whose battle content differs (its content id changed).
python3 - "$work/run1.vrun" "$work" <<'PY'
import struct, sys, zlib
data = bytearray(open(sys.argv[1], 'rb').read())
out = sys.argv[2]
def varint(buf, i):
    v = shift = 0
    while True:
        b = buf[i]; i += 1; v |= (b & 0x7F) << shift; shift += 7
        if not b & 0x80: return v, i
def put(v):
    out = bytearray()
    while v >= 0x80: out.append((v & 0x7F) | 0x80); v >>= 7
    out.append(v); return out
version, i = varint(data, 4)
assert version == 2, version
length, body = varint(data, i)
j = body + 8                    # content id
_, j = varint(data, j)          # seed
j += 3 + 32                     # choices, clock
_, j = varint(data, j)          # frames
score, k = varint(data, j)      # zigzag score
_, m = varint(data, k)          # stars
_, m = varint(data, m)          # level
final = m                       # final hash, then whether it ended, then the stored hashes
count, hashes = varint(data, final + 5)
assert count >= 3, count
def signed(new, name):
    whole = data[:4] + put(2) + put(len(new)) + new
    open(f'{out}/{name}.vrun', 'wb').write(whole + struct.pack('<I', zlib.crc32(bytes(whole))))
inner = data[body:body + length]
signed(data[body:j] + put(score + 2) + data[k:body + length], 'forged')
def flipped(at):
    b = bytearray(inner); b[at - body] ^= 0x10; return b
signed(flipped(final), 'final-hash')
signed(flipped(hashes + 4 * 1), 'second-20')
foreign = bytearray(inner)
foreign[0] ^= 1
signed(foreign, 'foreign')
PY
# Each replays to its end and exits 1, naming what differs.
while IFS='|' read -r file says; do
  status=0
  msg=$("$game" --verify "$work/$file" 2>&1 >/dev/null) || status=$?
  echo "$file: $msg"
  [ "$status" = 1 ] || { echo "$file: a run that does not reproduce must exit 1, got $status"; exit 1; }
  grep -q "$says" <<<"$msg" || { echo "$file: the line does not say \"$says\""; exit 1; }
done <<'TABLE'
forged.vrun|did not reproduce: score
final-hash.vrun|differs from the recording's at second
second-20.vrun|differs from the recording's at second 20$
TABLE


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
truncate -s 1G "$work/huge.vrun"
mkfifo "$work/pipe.vrun"
while IFS='|' read -r file says; do
  path="$file"
  [[ "$file" = /* ]] || path="$work/$file"
  status=0
  # Nothing may block or read on for ever: an endless device, a pipe nobody writes to.
  msg=$(timeout 20 "$game" --verify "$path" 2>&1 >/dev/null) || status=$?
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
huge.vrun|larger than any run
pipe.vrun|not a file
/dev/zero|not a file
/dev/urandom|not a file
TABLE
echo "replays verified"
