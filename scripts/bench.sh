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
# Every level type gets its rows from bench_level_frames, which finds the types
# in the level lists by themselves (see bench/README.md).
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
        -h | --help) sed -n 2,14p "$0"; exit 0 ;;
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

python3 - "$out" <<'PY'
import json, math, os, re, statistics, sys

out = sys.argv[1]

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
    # The bare window that also draws once: what the driver charges before any
    # first picture. Shown for reading the row above, no target of its own.
    d = s.get("drawing window ms")
    if d:
        row("  drawing window: first present (bare + one program, one draw)", d, b, "", None, "ms",
            note="game's first present %.2fx this" % (o / d) if o else "")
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
bare = first(rss, "BM_PeakRssBareWindow/8/0")
bare_mb = bare.get("VmHWM MB") if bare else None
drawing = first(rss, "BM_PeakRssBareWindow/8/1")
drawing_mb = drawing.get("VmHWM MB") if drawing else None
for b in find(rss, "BM_PeakRssWindowed"):
    secs = b["name"].split("/")[1] if "/" in b["name"] else "?"
    mb = b.get("VmHWM MB")
    row("windowed peak RSS after %s s" % secs, mb, bare_mb, "<= bare + 40 MB",
        verdict(bare_mb and mb is not None and mb <= bare_mb + 40), "MB",
        note="anon %.0f MB, files %.0f MB" % (b.get("RssAnon MB", 0), b.get("RssFile MB", 0)))
if not find(rss, "BM_PeakRssWindowed"):
    row("windowed peak RSS", None, bare_mb, "<= bare + 40 MB", None, "MB", note="no result")
if drawing_mb:
    row("  drawing window: peak RSS (bare + one program, one draw)", drawing_mb, bare_mb, "", None, "MB",
        note="the driver's shader machinery and the first frame's textures")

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
    # Both piles in one run, stepped in alternating chunks: a passing load falls on both sides alike.
    paired = find(physics, "PairedSteps/%s/" % bodies)
    if paired:
        po = statistics.median(b["ours ms/step"] for b in paired)
        pr = statistics.median(b["raw ms/step"] for b in paired)
        pratios = [b["ratio"] for b in paired]
        row("physics step, %s bodies, sides paired in one run" % bodies, po, pr, "<= 1.2x raw Bullet",
            verdict(po / pr <= 1.2), "ms", note="%d runs, ratio %.2f-%.2f" % (len(pratios), min(pratios), max(pratios)))

# Per-frame figures against the empty-scene frame.
empty = first(load("empty_frame"), "BM_EmptySceneFrame")
empty_p50 = empty.get("p50 us") if empty else None
empty_p99 = empty.get("p99 us") if empty else None
row("empty-scene frame (floor) median", empty_p50, None, "", None, "us",
    note="p99 %.1f us, %.2f allocs/frame" % (empty_p99 or 0, empty.get("allocs/frame", 0)) if empty else "no result")

# Every level type, from the one level-frame benchmark (a type per template-name prefix).
def words(camel):
    spaced = re.sub(r"(?<=[a-z0-9])(?=[A-Z])", " ", camel)
    return spaced[:1] + spaced[1:].lower()

level_runs = [b for b in load("level_frames") if b["name"].startswith("BM_LevelFrame/")]
if not level_runs:
    row("level types: frame", None, empty_p50, "<= 1000 us", None, "us", note="no result from bench_level_frames")
for f in level_runs:
    label = words(f["name"].split("/")[1])
    p50, p99 = f.get("p50 us"), f.get("p99 us")
    row(label + ": frame median (CPU, headless, bot)", p50, empty_p50, "<= 1000 us",
        verdict(None if p50 is None else p50 <= 1000), "us",
        note="%d frames, %d templates, %d won, %d lost" % (f.get("frames", 0), f.get("templates", 0),
                                                          f.get("wins", 0), f.get("losses", 0)))
    row(label + ": frame p99", p99, empty_p99, "<= 2000 us", verdict(None if p99 is None else p99 <= 2000), "us",
        note="worst %.0f us" % f.get("max us", 0))
    steady = f.get("steady allocs/frame")
    row(label + ": allocations per steady frame", steady, None, "0", verdict(None if steady is None else steady == 0),
        note="%d of %d steady frames allocate; %.2f per frame over all frames" % (
            f.get("steady frames allocating", 0), f.get("steady frames", 0), f.get("allocs/frame", 0)))
    load_us = f.get("load us")
    row(label + ": level load (cached template)", None if load_us is None else load_us / 1e3, None, "<= 5 ms",
        verdict(None if load_us is None else load_us <= 5000), "ms", note="worst %.2f ms" % (f.get("load max us", 0) / 1e3))

# Every other benchmark, for seeing what moved.
covered = {"startup", "peak_rss", "autoplay_speed", "physics", "empty_frame", "level_frames"}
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
