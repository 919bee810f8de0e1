#!/usr/bin/env bash
# Long play: headless autoplay of LEVELS levels (default 1000) of whatever the
# level lists hold, twice from a fresh data folder:
#  - on the asan preset (AddressSanitizer + UndefinedBehaviorSanitizer): fails
#    on any sanitizer report or leak, or a level not played;
#  - on the release preset: fails when resident memory grows by more than 5 MB
#    between level 100 (or the middle of a shorter run) and the last level.
# The sanitizer's own allocator keeps freed memory in size-class caches, so its
# RSS drifts by several MB without a leak of ours (LeakSanitizer finds none
# and the release RSS stays flat); it is printed, the rule applies to release.
#   scripts/soak.sh [LEVELS]     (SOAK_SKIP_BUILD=1: use the builds as they are)
set -euo pipefail
cd "$(dirname "$0")/.."
levels=${1:-1000}
limit_kb=$((5 * 1024))
if [ -z "${SOAK_SKIP_BUILD:-}" ]; then
  cmake --preset asan >/dev/null && cmake --build --preset asan -j "$(nproc)" --target littlechores
  cmake --preset release >/dev/null && cmake --build --preset release -j "$(nproc)" --target littlechores
fi
checkpoint=$(( levels >= 200 ? 100 : levels / 2 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Plays LEVELS levels with $1, sampling its RSS from /proc while it runs: at the
# checkpoint level and at every level after it, so the last reading is the last level's.
play() {
  local game=$1 name=$2 data=$work/$2
  mkdir -p "$data"
  "$game" --headless --autoplay "$levels" --seed 1 --data-dir "$data" >"$data/out.txt" 2>"$data/err.txt" &
  local pid=$! seen rss
  rss_at_checkpoint="" rss_last=""
  while kill -0 "$pid" 2>/dev/null; do
    seen=$(grep -c '^autoplay: level' "$data/out.txt" || true)
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    if [ -n "$rss" ] && [ "$seen" -ge "$checkpoint" ]; then
      [ -z "$rss_at_checkpoint" ] && rss_at_checkpoint=$rss
      rss_last=$rss
    fi
    sleep 0.2
  done
  wait "$pid" && code=0 || code=$?
  played=$(grep -c '^autoplay: level .* \(win\|lose\)' "$data/out.txt" || true)
  echo "soak ($name): $played levels played, exit code $code; RSS at level $checkpoint: ${rss_at_checkpoint:-?} kB, at the last level: ${rss_last:-?} kB"
  if [ "$code" -ne 0 ] || [ "$played" -ne "$levels" ]; then
    grep 'not played' "$data/out.txt" || true
    tail -20 "$data/err.txt"
    echo "soak: FAILED (the $name run did not play every level)"
    exit 1
  fi
}

# A small quarantine: freed blocks are still checked for a while, but the
# quarantine fills within the first levels.
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:quarantine_size_mb=16"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
play build/asan/src/littlechores sanitizers
if grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/sanitizers/err.txt"; then
  grep -E -A20 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$work/sanitizers/err.txt" | head -60
  echo "soak: FAILED (sanitizer report)"
  exit 1
fi

play build/release/src/littlechores release
if [ -z "$rss_at_checkpoint" ] || [ -z "$rss_last" ]; then
  echo "soak: FAILED (no RSS reading at level $checkpoint)"
  exit 1
fi
growth=$((rss_last - rss_at_checkpoint))
echo "soak: release RSS growth $growth kB from level $checkpoint to level $levels"
if [ "$growth" -gt "$limit_kb" ]; then
  echo "soak: FAILED (resident memory grew by more than 5 MB)"
  exit 1
fi
echo "soak: ok"
