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
started=$(date +%s)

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
took=$(( $(date +%s) - started ))

table=$(printf '| Measure | Figure | Goal | Met |\n|---|---|---|---|\n'; cat "$rows")
echo
echo "$table"

out="$root/docs/performance.md"
{
  cat <<HEAD
# Performance

Written by \`make bench\` (tools/bench.sh); run it again to bring this page up to date. Every
figure is the **median of $runs runs** (instruction counts: one run) on one machine, in one go, in a Release build. The machine
is shared with whatever else runs on it, so the figures move by ten or twenty per cent from one
run to the next; ratios measured side by side (the tweens) move less.

- Machine: ${cpu:-unknown CPU}, $(nproc) cores, ${memory:-? memory}; $os; $compiler
- Date: $when (load average at the end: $load); \`make bench\` took $((took / 60)) min $((took % 60)) s, the build included
- Commit: $commit

$table

## What is measured

The game is measured as it ships: on a save file on the build's disk (so what changes is
committed, as in play), with its sound mixed every frame at a sound device's rate, 44.1 kHz.

- **Game frame**: the CPU time of one \`Runtime::Frame\` of the whole game, headless (no
  drawing), at 1/60 s, over 30 s of play after a minute of warming up; median and 95th
  percentile. Four worlds (bench/game/Worlds.h): a **fresh** save; a **late** save (every
  building open, every slot holding the best car, every money stack full, the carried column
  full, written straight into the save); the late save **played**: its stacks part-full (30 of
  50 bills) and the scripted player (app/scrapworks/Bot.h) walking the lot, so customers' bills
  land on the stacks, the player collects them and the save commits every few frames (the
  bills landed and collected are counted from the save); a **stress** world, the late one ten
  times as busy (six more copies of each show track: 63 cars driving, 23 full stacks, the crowd
  their viewing points draw, and every emote effect played twice a second). The scripted
  player's own \`Update\` runs before each frame and is never counted with it.
- **Cost per object**: the frame's median divided by the scene's objects.
- **Heap calls per steady frame**: every call of the process's heap in those frames —
  \`malloc\`, \`calloc\`, \`realloc\`, the aligned forms and \`free\`, from the game, the C and
  C++ libraries and the shared libraries alike (SQLite, the sound mix), and \`operator new\`,
  which goes through \`malloc\` (bench/game/HeapCounter.h: the program defines the heap's entry
  points itself and hands each call on to the C library; under the address sanitizer it counts
  through the sanitizer's hooks). "At most" is the busiest single frame. Checked against calls
  made on purpose and a frame known to allocate (tests/bench/InstrumentTests.cpp); the
  steady-frame test (tests/e2e/SteadyFrameAllocationTest.cpp) guards the late and played
  worlds' zero.
- **Instructions of a game frame**: counted by valgrind's callgrind, which this bench starts on
  itself (\`bench_game --frame-instructions WORLD\`): the world warmed up for a minute, then 600
  frames, callgrind counting only inside the function that runs one frame
  (\`--toggle-collect\`), so neither the start-up nor the scripted player is in the figure. One
  run: the count repeats from run to run.
- **Cold start**: a new process of its own (\`bench_game --cold-start SAVE\`) doing what the
  game's \`main\` does — make the runtime with its sound output, open (or make) the save on the
  disk, the boot scene, up to the end of the game scene's first frame — timed inside that
  process; beside it, that process's wall time from launch to exit (the libraries' loading, the
  last commit and the close of the save included).
- **Peak memory**: the game binary itself (\`scrapworks --headless --seconds 10\`, sound mixed
  as it ships headless), its VmHWM (the high-water mark of its resident set) read from
  /proc/PID/status while the bench holds it at its exit (ptrace's exit stop), its memory not yet
  given back (bench/game/ChildProcess.h). A child's \`ru_maxrss\` is not used: it carries the
  spawning process's own high-water mark across the exec. Checked against a child that touches
  a known number of mebibytes, spawned by a parent much larger than it
  (tests/bench/InstrumentTests.cpp). MiB are 1,048,576 bytes.
- **Scripted player**: \`Bot::Update\` beside \`Runtime::Frame\` while it plays three minutes of a
  fresh save, per frame; and the game frames of that play (after its first minute) that make
  heap calls: the clones the game makes on events (a new scrap pile, a car built or parked, the
  owned cars' cards laid out again) and pools still growing to their peak (the carried parts,
  the gain popups).
- **Tween update**: one tween stepped once, the engine's against tweeny's (Debian's
  libtweeny-dev) on the same 10,000 tweens of 2 s with an out-quad ease, 60 steps; values through
  a setter, and object positions.
- **Physics, navigation, draw list**: the engine's own benchmarks (bench/physics, bench/nav,
  bench/render), as their files describe. The **path query** is measured against the reference
  library's (Debian's librecast-dev, bench/nav/ReferenceNav.h): its navigation mesh built from
  the same ground and boxes with the same agent radius (0.2 m voxels), the same 2,000 pairs, both
  ends put on the mesh, the corridor and its corners, per query; time (each run times both side
  by side, in alternating blocks of 100 pairs, by the thread's own CPU clock so that time spent
  switched out on a shared machine counts for neither; the ratio is the median of the runs'
  ratios) and instructions (callgrind counting only inside each library's batch). Checked on known cases each run: both find the
  same straight path across an open floor and round one box within a few per cent; the row
  gives how far the 2,000 path lengths agree.

## Reading the goals

- **Late frame ≤ 220k instructions**, with the mix at the device's rate, in the late and the
  played worlds.
- **Peak memory ≤ 10 MiB**, headless, on a fresh save and on a late one.
- **Cold start ≤ 5 ms** in the process.
- **Zero heap calls** in every frame of the late and played worlds. The first seconds of a
  scene, when pools fill and stacks rebuild, are not counted (docs/game.md, "Pools and steady
  frames").
- **Flat cost per object** is read as "within a tenth of the fresh world's".

How the frame's cost was brought down, step by step, in instruction counts: docs/frame-cost.md.
How the cold start was brought down, and what moved to the frames after the first: docs/start-up.md.
HEAD
} >"$out"
echo
echo "bench: wrote $out"
