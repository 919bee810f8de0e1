#!/usr/bin/env bash
# Long play under AddressSanitizer + UndefinedBehaviorSanitizer: headless
# autoplay of LEVELS levels (default 1000) of whatever the level lists hold,
# on the asan preset. Fails on any sanitizer report or leak, a level not
# played, or resident memory that grows by more than 5 MB between level 100
# (or the first tenth of a shorter run) and the last level.
#   scripts/soak.sh [LEVELS]
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
limit_kb=$((5 * 1024))
if [ -z "${SOAK_SKIP_BUILD:-}" ]; then
  cmake --preset asan >/dev/null
  cmake --build --preset asan -j "$(nproc)" --target littlechores
fi
game=build/asan/src/littlechores
data=$(mktemp -d)
out=$data/autoplay.txt
trap 'rm -rf "$data"' EXIT
checkpoint=$(( levels >= 200 ? 100 : (levels + 9) / 10 ))

# A small quarantine: freed blocks are still checked for a while, but the
# quarantine fills within the first levels instead of looking like a leak.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
"$game" --headless --autoplay "$levels" --seed 1 --data-dir "$data" >"$out" 2>"$data/stderr.txt" &
pid=$!

rss_at_checkpoint=""
rss_last=""
seen=0
# The RSS is read from /proc while the game runs: at the checkpoint level and
# at every level after it, so the last reading is the last level's.
while kill -0 "$pid" 2>/dev/null; do
  seen=$(grep -c '^autoplay: level' "$out" || true)
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
  if [ -n "$rss" ] && [ "$seen" -ge "$checkpoint" ]; then
    [ -z "$rss_at_checkpoint" ] && rss_at_checkpoint=$rss && echo "soak: RSS at level $seen: $rss kB"
    rss_last=$rss
  fi
  sleep 0.2
done
wait "$pid" && code=0 || code=$?
played=$(grep -c '^autoplay: level .* \(win\|lose\)' "$out" || true)
echo "soak: $played of $levels levels played, exit code $code"
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$data/stderr.txt"; then
  grep -E -A20 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$data/stderr.txt" | head -60
  echo "soak: FAILED (sanitizer report)"
  exit 1
fi
if [ "$code" -ne 0 ] || [ "$played" -ne "$levels" ]; then
  grep 'not played' "$out" || true
  tail -20 "$data/stderr.txt"
  echo "soak: FAILED (the run did not play every level)"
  exit 1
fi
if [ -z "$rss_at_checkpoint" ]; then
  echo "soak: FAILED (no RSS reading at level $checkpoint)"
  exit 1
fi
growth=$((rss_last - rss_at_checkpoint))
echo "soak: RSS at the last level: $rss_last kB (growth $growth kB since level $checkpoint)"
if [ "$growth" -gt "$limit_kb" ]; then
  echo "soak: FAILED (resident memory grew by more than 5 MB)"
  exit 1
fi
echo "soak: ok"
