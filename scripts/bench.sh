#!/usr/bin/env bash
# Builds the release preset, runs every benchmark in bench/ and prints one
# table: each figure beside the floor it is measured against (a bare SDL2 + GL
# window, raw Bullet, the empty-scene frame), their ratio, the target and
# whether it is met. The same table goes to build/bench/results.json and
# build/bench/results.md; each benchmark's own output stays in build/bench/.
#
#   scripts/bench.sh              build, run everything, report
#   scripts/bench.sh --no-build   use the binaries already built
#   scripts/bench.sh --report     only rebuild the table from the last run
#   BENCH_FILTER=physics scripts/bench.sh   run only benchmarks whose name matches
#
# A level type's frame benchmark is picked up by itself: any bench/<name>.cpp
# that includes a header from src/levels/<type>/ gets its rows (see bench/README.md).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build/bench
bin=$root/build/release/bench
jobs=${JOBS:-8}
build=1 run=1
for arg in "$@"; do
    case $arg in
        --no-build) build=0 ;;
        --report) build=0 run=0 ;;
        -h | --help) sed -n 2,17p "$0"; exit 0 ;;
        *) echo "bench.sh: unknown option $arg" >&2; exit 2 ;;
    esac
done
mkdir -p "$out"

if ((build)); then
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
fi

# Extra flags per benchmark: physics is run five times, its two sides
# interleaved at random, so a busy machine slows both alike.
flags_for() {
    case $1 in
        physics) echo "--benchmark_repetitions=5 --benchmark_enable_random_interleaving=true" ;;
        *) echo "" ;;
    esac
}

if ((run)); then
    for src in bench/*.cpp; do
        name=$(basename "$src" .cpp)
        [[ -n ${BENCH_FILTER:-} && ! $name =~ ${BENCH_FILTER} ]] && continue
        exe=$bin/bench_$name
        if [[ ! -x $exe ]]; then
            echo "bench.sh: $exe is missing (build the release preset)" >&2
            continue
        fi
        echo "== bench_$name" >&2
        # shellcheck disable=SC2046
        if ! "$exe" $(flags_for "$name") --benchmark_out="$out/$name.json" --benchmark_out_format=json \
            >"$out/$name.log" 2>&1; then
            echo "bench.sh: bench_$name failed (see $out/$name.log)" >&2
        fi
    done
fi

# Level types: bench/<type>.cpp named after the type's bot (sort_stuff for
# src/bot/SortStuffBot.cpp), or including a header of src/levels/<type>/.
level_benches=""
for src in bench/*.cpp; do
    name=$(basename "$src" .cpp)
    flat=$(tr -d _ <<<"$name" | tr '[:upper:]' '[:lower:]')
    bots=$(find src/bot -maxdepth 1 -name '*Bot.cpp' -printf '%f\n' | sed 's/Bot\.cpp$//' | tr '[:upper:]' '[:lower:]')
    if grep -qx "$flat" <<<"$bots" || grep -q '#include "levels/[a-z_]*/' "$src"; then
        level_benches+=" $name"
    fi
done

python3 - "$out" $level_benches <<'PY'
import json, math, os, statistics, sys

out, level_benches = sys.argv[1], sys.argv[2:]

def load(name):
    try:
        with open(os.path.join(out, name + ".json")) as f:
            return [b for b in json.load(f).get("benchmarks", []) if not b.get("error_occurred")]
    except (OSError, ValueError):
        return []

UNIT = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
def micros(b):
    return b["real_time"] * UNIT.get(b.get("time_unit", "ns"), 1e-3)

def find(runs, prefix, iteration_only=True):
    return [b for b in runs if b["name"].startswith(prefix) and (not iteration_only or b.get("run_type") == "iteration")]

def first(runs, prefix):
    found = find(runs, prefix)
    return found[0] if found else None

rows = []
def row(metric, ours, floor=None, target="", met=None, unit="", ratio=None, note=""):
    if ratio is None and ours is not None and floor:
        ratio = ours / floor
    rows.append({"metric": metric, "ours": ours, "floor": floor, "ratio": ratio, "unit": unit,
                 "target": target, "met": met, "note": note})

def verdict(ok):
    return None if ok is None else bool(ok)

# First frame, game beside the bare window. The game's own scene (the level
# and the HUD) comes after the start-up gate, which holds the loading overlay
# for 2 s at least, so that row's floor is the bare window plus the gate.
GATE_MS = 2000
startup = load("startup")
s = first(startup, "BM_StartupProcess")
if s:
    g, b, o = s.get("first frame ms"), s.get("bare window ms"), s.get("first present ms")
    spread = "game %.0f-%.0f, bare %.0f-%.0f" % (s.get("game min ms", 0), s.get("game max ms", 0),
                                                 s.get("bare min ms", 0), s.get("bare max ms", 0))
    row("first frame of the level and HUD (spawn to present)", g, b + GATE_MS if b else None,
        "<= 1.5x bare window + 2 s gate", verdict(b and g <= 1.5 * b + GATE_MS), "ms",
        note=spread + "; %.0f ms after the gate's 2 s" % (g - o - GATE_MS) if o else spread)
    row("first present (the loading overlay)", o, b, "<= 1.5x bare window", verdict(b and o and o / b <= 1.5), "ms")
else:
    row("first frame of the level and HUD (spawn to present)", None, None, "<= 1.5x bare window + 2 s gate", None,
        "ms", note="no result")
f = first(startup, "BM_FramesAfterGate")
if f:
    fp, sp = f.get("first 120 p99 ms"), f.get("steady p99 ms")
    row("first 120 frames after the gate, p99", fp, sp, "<= steady p99 + 2 ms", verdict(fp is not None and sp
        and fp <= sp + 2), "ms", note="median %.1f ms, steady median %.1f ms" % (f.get("first 120 median ms", 0),
                                                                              f.get("steady median ms", 0)))
p = first(startup, "BM_StartupInProcess")
if p:
    for phase in ("settings", "window", "services", "scene", "first tick", "present"):
        row("  start-up phase: " + phase + " (in process, warm)", p.get(phase + " ms"), unit="ms")

# Memory.
rss = load("peak_rss")
bare = first(rss, "BM_PeakRssBareWindow")
bare_mb = bare.get("VmHWM MB") if bare else None
for b in find(rss, "BM_PeakRssWindowed"):
    secs = b["name"].split("/")[1] if "/" in b["name"] else "?"
    mb = b.get("VmHWM MB")
    row("windowed peak RSS after %s s" % secs, mb, bare_mb, "<= bare + 40 MB",
        verdict(bare_mb and mb is not None and mb <= bare_mb + 40), "MB",
        note="anon %.0f MB, files %.0f MB" % (b.get("RssAnon MB", 0), b.get("RssFile MB", 0)))
if not find(rss, "BM_PeakRssWindowed"):
    row("windowed peak RSS", None, bare_mb, "<= bare + 40 MB", None, "MB", note="no result")

autoplay = load("autoplay_speed")
a = first(autoplay, "BM_AutoplayBinary")
row("headless autoplay peak RSS", a.get("peak RSS MB") if a else None, None, "<= 40 MB",
    verdict(a and a.get("peak RSS MB", 1e9) <= 40), "MB")
row("headless autoplay speed (binary)", a.get("x realtime") if a else None, None, ">= 500x",
    verdict(a and a.get("x realtime", 0) >= 500), "x")
ai = first(autoplay, "BM_AutoplayInProcess")
row("headless autoplay speed (in process)", ai.get("x realtime") if ai else None, None, ">= 500x",
    verdict(ai and ai.get("x realtime", 0) >= 500), "x")

# Physics: medians over the interleaved repetitions, spread of the per-run ratios.
physics = load("physics")
for bodies in ("100", "500"):
    ours = [micros(b) / 1e3 for b in find(physics, "OurWorldStep/%s/" % bodies)]
    raw = [micros(b) / 1e3 for b in find(physics, "RawBulletStep/%s/" % bodies)]
    if ours and raw:
        mo, mr = statistics.median(ours), statistics.median(raw)
        ratios = [o / r for o, r in zip(ours, raw) if r > 0]
        row("physics step, %s bodies" % bodies, mo, mr, "<= 1.2x raw Bullet", verdict(mo / mr <= 1.2), "ms",
            note="%d runs, ratio %.2f-%.2f" % (len(ratios), min(ratios), max(ratios)))
    else:
        row("physics step, %s bodies" % bodies, None, None, "<= 1.2x raw Bullet", None, "ms", note="no result")

# Per-frame figures against the empty-scene frame.
empty = first(load("empty_frame"), "BM_EmptySceneFrame")
empty_p50 = empty.get("p50 us") if empty else None
empty_p99 = empty.get("p99 us") if empty else None
row("empty-scene frame (floor) median", empty_p50, None, "", None, "us",
    note="p99 %.1f us, %.2f allocs/frame" % (empty_p99 or 0, empty.get("allocs/frame", 0)) if empty else "no result")

def counter(b, *names):
    for n in names:
        if n in b:
            return b[n]
    return None

def alloc_counter(b):
    keys = [k for k in b if "alloc" in k and "frame" in k and "%" not in k and "allocating" not in k]
    keys.sort(key=lambda k: (not k.startswith("play"), len(k)))
    return (keys[0], b[keys[0]]) if keys else (None, None)

for name in level_benches:
    runs = load(name)
    frames = [b for b in runs if b.get("run_type") == "iteration" and
              ("p50 us" in b or "play p50 us" in b or "PlayedByBot" in b["name"] or "GameFrame" in b["name"])]
    frames.sort(key=lambda b: ("p50 us" not in b and "play p50 us" not in b, "PlayedByBot" not in b["name"]))
    label = name.replace("_", " ")
    if frames:
        f = frames[0]
        p50 = counter(f, "play p50 us", "p50 us")
        if p50 is None:
            p50 = micros(f)
        p99 = counter(f, "play p99 us", "p99 us")
        row(label + ": frame median (CPU, headless, bot)", p50, empty_p50, "<= 1000 us", verdict(p50 <= 1000), "us",
            note=f["name"] + ("" if counter(f, "play p50 us", "p50 us") is not None else " (mean)"))
        row(label + ": frame p99", p99, empty_p99, "<= 2000 us", verdict(None if p99 is None else p99 <= 2000), "us",
            note="" if p99 is not None else "not reported")
        key, allocs = alloc_counter(f)
        row(label + ": allocations per frame (average over play)", allocs, None, "0 in a steady frame",
            verdict(None if allocs is None else allocs == 0), "", note=key or "not reported")
    else:
        row(label + ": frame", None, empty_p50, "<= 1000 us", None, "us", note="no frame benchmark found")
    loads = [b for b in runs if b.get("run_type") == "iteration" and ("LoadLevel" in b["name"] or "Instantiate" in b["name"])]
    if loads:
        l = loads[0]
        row(label + ": level load (cached template)", micros(l) / 1e3, None, "<= 5 ms", verdict(micros(l) <= 5000), "ms",
            note=l["name"])
    else:
        row(label + ": level load", None, None, "<= 5 ms", None, "ms", note="not reported")

# Every other benchmark, for seeing what moved.
covered = {"startup", "peak_rss", "autoplay_speed", "physics", "empty_frame", *level_benches}
for fname in sorted(os.listdir(out)):
    if not fname.endswith(".json") or fname == "results.json" or fname[:-5] in covered:
        continue
    for b in load(fname[:-5]):
        if b.get("run_type") == "iteration":
            extra = ", ".join("%s %.4g" % (k, b[k]) for k in ("p50 us", "p99 us", "allocs/frame") if k in b)
            row(fname[:-5] + ": " + b["name"], micros(b), None, "", None, "us", note=extra)

def fmt(v):
    if v is None:
        return "n/a"
    if isinstance(v, float):
        return "%.3g" % v if abs(v) < 100 else "%.0f" % v
    return str(v)

header = ["metric", "ours", "floor", "ratio", "target", "met", "note"]
table = []
for r in rows:
    unit = (" " + r["unit"]) if r["unit"] and r["ours"] is not None else ""
    funit = (" " + r["unit"]) if r["unit"] and r["floor"] is not None else ""
    met = "" if r["met"] is None and not r["target"] else ("yes" if r["met"] else ("no" if r["met"] is False else "n/a"))
    table.append([r["metric"], fmt(r["ours"]) + unit, (fmt(r["floor"]) + funit) if r["floor"] is not None else "",
                  ("%.2fx" % r["ratio"]) if r["ratio"] else "", r["target"], met, r["note"]])
widths = [max(len(header[i]), *(len(t[i]) for t in table)) for i in range(len(header))]
line = lambda cells: "  ".join(c.ljust(w) for c, w in zip(cells, widths)).rstrip()
print(line(header))
print(line(["-" * w for w in widths]))
for t in table:
    print(line(t))

with open(os.path.join(out, "results.json"), "w") as f:
    json.dump(rows, f, indent=1)
with open(os.path.join(out, "results.md"), "w") as f:
    f.write("| " + " | ".join(header) + " |\n|" + "|".join("---" for _ in header) + "|\n")
    for t in table:
        f.write("| " + " | ".join(c.replace("|", "/") for c in t) + " |\n")
print("\nwritten: %s, %s" % (os.path.join(out, "results.json"), os.path.join(out, "results.md")))
PY
