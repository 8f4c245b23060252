#!/usr/bin/env bash
# make bench: builds Release in its own folder, runs every benchmark (each figure the median of
# several runs), prints one table and writes it, with the machine, the date and the commit, to
# docs/performance.md. Benchmarks are plain programs, never tests; see bench/.
#
#   tools/bench.sh              # BENCH_RUNS=5 runs a figure, build folder build-bench
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/${BENCH_BUILD:-build-bench}"
runs=${BENCH_RUNS:-5}
jobs=${JOBS:-$(nproc)}

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSCRAPWORKS_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target scrapworks bench_game bench_tween bench_physics bench_nav bench_render

rows=$(mktemp)
trap 'rm -f "$rows"' EXIT
cd "$build"  # bench_game keeps its save files here, on the build's disk
for bench in game/bench_game tween/bench_tween physics/bench_physics nav/bench_nav render/bench_render; do
  echo "bench: $bench (median of $runs runs)" >&2
  "$build/bench/$bench" --runs "$runs" --table >>"$rows"
done

cpu=$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//' || true)
os=$(. /etc/os-release 2>/dev/null && echo "$PRETTY_NAME" || uname -s)
memory=$(awk '/MemTotal/ {printf "%.0f GB", $2 / 1048576}' /proc/meminfo 2>/dev/null || true)
compiler=$(c++ --version | head -n 1)
commit=$(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo "unknown")
if ! git -C "$root" diff --quiet HEAD 2>/dev/null; then commit="$commit (with uncommitted changes)"; fi
when=$(date -u '+%Y-%m-%d %H:%M UTC')
load=$(cut -d' ' -f1-3 /proc/loadavg 2>/dev/null || echo "?")

table=$(printf '| Measure | Figure | Goal | Met |\n|---|---|---|---|\n'; cat "$rows")
echo
echo "$table"

out="$root/docs/performance.md"
{
  cat <<HEAD
# Performance

Written by \`make bench\` (tools/bench.sh); run it again to bring this page up to date. Every
figure is the **median of $runs runs** on one machine, in one go, in a Release build. The machine
is shared with whatever else runs on it, so the figures move by ten or twenty per cent from one
run to the next; ratios measured side by side (the tweens) move less.

- Machine: ${cpu:-unknown CPU}, $(nproc) cores, ${memory:-? memory}; $os; $compiler
- Date: $when (load average at the end: $load)
- Commit: $commit

$table

## What is measured

- **Game frame**: the CPU time of one \`Runtime::Frame\` of the whole game, headless (no
  drawing), at 1/60 s, over 30 s of play after a minute of warming up; median and 95th
  percentile. Three worlds (bench/game/Worlds.h): a **fresh** save; a **late** save (every
  building open, every slot holding the best car, every money stack full, the carried column
  full, written straight into the save); a **stress** world, the late one ten times as busy (six
  more copies of each show track: 63 cars driving, 23 full stacks, the crowd their viewing points
  draw, and every emote effect played twice a second).
- **Cost per object**: the frame's median divided by the scene's objects.
- **Heap allocations per steady frame**: every \`operator new\` of the benchmark counted over the
  same 30 s; "at most" is the busiest single frame. The steady-frame test
  (tests/e2e/SteadyFrameAllocationTest.cpp) guards the late world's zero.
- **Start to the first game frame**: from making the runtime (the save opened or created on the
  disk) through the boot scene to the end of the game scene's first frame, in one process.
- **Peak memory**: the peak resident memory of the game binary run headless for 10 s.
- **Scripted player**: \`Bot::Update\` beside \`Runtime::Frame\` while it plays three minutes of a
  fresh save, per frame; and the game frames of that play (after its first minute) that allocate:
  the clones the game makes on events (a new scrap pile, a car built or parked, the owned cars'
  cards laid out again) and pools still growing to their peak (the carried parts, the gain
  popups). Steady frames between such events allocate nothing.
- **Tween update**: one tween stepped once, the engine's against tweeny's (Debian's
  libtweeny-dev) on the same 10,000 tweens of 2 s with an out-quad ease, 60 steps; values through
  a setter, and object positions.
- **Physics, navigation, draw list**: the engine's own benchmarks (bench/physics, bench/nav,
  bench/render), as their files describe.

## Reading the goals

- **Start to the first game frame** is judged in the process: from making the runtime to the end
  of the game scene's first frame, the save opened (or made) on the disk. The game binary's own
  launch-to-exit rows add what the game does not control — starting a process that links the GL,
  window and SQLite libraries (the "unknown option" row) — and, after the first frame, the last
  commit and the close of the save, whose checkpoint waits for the disk.
- **Flat cost per object** is read as "within a tenth of the fresh world's".
- **Zero allocations** holds for every frame measured, in every world, with customers coming and
  going throughout. Pools are filled ahead when the scene starts (docs/game.md, "Pools and steady
  frames"); the first seconds of a scene, when stacks rebuild and the first races start, are not
  counted.
- **Where the frame's time goes** (a profile of the three worlds): the effects' particles first,
  then the cars on their paths (wheel turns through Euler angles, rotations, path tangents), the
  physics broad phase filing what moves, transforms' rotations and the marking of what below them
  went stale, the crowd keeping apart and walking, and component lookups that cast (a per-type
  registry of components is not done yet). No single one of them is most of the frame.

How the frame's cost was brought down, step by step, in instruction counts: docs/frame-cost.md.
HEAD
} >"$out"
echo
echo "bench: wrote $out"
