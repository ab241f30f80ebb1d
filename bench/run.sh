#!/usr/bin/env bash
# Builds the benchmarks in Release, runs them all and regenerates the measured part of
# docs/performance.md: everything between the bench:begin and bench:end markers is replaced, the
# rest of the file (other sections) is kept as it is.
#
#   bench/run.sh                build, run, rewrite the report
#   bench/run.sh --report-only  rewrite the report from the results of the last run
#   STOMP_BENCH_JOBS=N          parallel build jobs (default 2)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
results="$build/bench-results"
doc="$root/docs/performance.md"
programs=(frame_logic_bench frame_draw_bench startup_bench desktop_startup_bench simulation_bench)

run() {  # result name, program, extra flags...
  local name=$1 program=$2; shift 2
  echo "== $name" >&2
  "$build/bench/$program" --benchmark_out="$results/$name.json" --benchmark_out_format=json "$@" >&2
}
# Repetitions give medians that a shared machine's noise moves less; the two quad loops are
# interleaved so that both see the same load, and the start-up benchmarks interleave the game's
# runs with the floor's inside every repetition.
run_all() {
  run logic frame_logic_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  run draw frame_draw_bench --benchmark_filter='BM_DrawFrame|BM_DrawBackground' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
  run quads frame_draw_bench --benchmark_filter=Quads --benchmark_repetitions=10 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
  run startup startup_bench --benchmark_report_aggregates_only=true
  run desktop desktop_startup_bench --benchmark_report_aggregates_only=true
  run simulation simulation_bench --benchmark_report_aggregates_only=true
}

if [ "${1:-}" != --report-only ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DSTOMP_TESTS=OFF >/dev/null
  cmake --build "$build" -j"${STOMP_BENCH_JOBS:-2}" --target stomp stomp-headless gl_baseline \
    sdl_baseline "${programs[@]}"
  mkdir -p "$results"
  # Mesa keeps compiled shaders on disk; one untimed start of each program before the runs puts
  # the floors and the game on the same footing (a warm cache, as on a player's second start).
  warm=$(mktemp -d)
  ln -s "$root/gfx" "$warm/gfx"
  (cd "$warm" && "$build/stomp-headless" --frames 1 >/dev/null 2>&1 || true)
  rm -rf "$warm"
  "$build/bench/gl_baseline" >/dev/null 2>&1 || true
  cut -d' ' -f1-3 /proc/loadavg > "$results/load-before"
  grep '^cpu ' /proc/stat > "$results/cpu-before"
  run_all
  cut -d' ' -f1-3 /proc/loadavg > "$results/load-after"
  grep '^cpu ' /proc/stat > "$results/cpu-after"
  date -u '+%Y-%m-%d %H:%M UTC' > "$results/date"
fi

# One line per benchmark entry of a result file (by its name in run_all): name, aggregate (or "-"), then key=value pairs.
flatten() {
  awk '
    /"benchmarks": \[/ { inside = 1; next }
    !inside { next }
    /^ *\{/ { line = ""; name = ""; agg = "-"; next }
    /^ *\}/ { if (name != "") print name "\t" agg "\t" line; next }
    match($0, /^ *"[^"]+": /) {
      key = $0; sub(/^ *"/, "", key); sub(/": .*/, "", key)
      value = $0; sub(/^ *"[^"]+": /, "", value); sub(/,$/, "", value); gsub(/"/, "", value)
      if (key == "name") name = value
      else if (key == "aggregate_name") agg = value
      else line = line " " key "=" value
    }
  ' "$results/$1.json"
}

# The value of `key` in the entry of result `name` whose name is `prefix` or continues it after a "/"
# or "_", and whose aggregate is `agg` ("-" for a plain run); empty when there is none.
value() {  # result name, prefix, agg, key
  flatten "$1" | awk -F'\t' -v prefix="$2" -v agg="$3" -v key="$4" '
    index($1, prefix) == 1 && $2 == agg && substr($1, length(prefix) + 1, 1) ~ /^([\/_]|)$/ {
      n = split($3, pairs, " ")
      for (i = 1; i <= n; i++) {
        split(pairs[i], kv, "=")
        if (kv[1] == key && !found) { found = 1; print kv[2] }
      }
    }
    END { if (!found) { print "n/a"; print "bench/run.sh: no " key " for " prefix " (" agg ")" > "/dev/stderr" } }'
}

# printf of an arithmetic expression; "n/a" when a figure in it is missing.
calc() {
  case "$2" in *n/a*) echo "n/a" ;; *) awk "BEGIN { printf \"$1\", $2 }" ;; esac
}
meets() {  # value, goal, "below" (<), "at-most" (<=) or "above" (>=)
  if [ "$1" = n/a ]; then echo "not measured"; return; fi
  if awk -v v="$1" -v g="$2" -v way="$3" \
    'BEGIN { exit !(way == "below" ? v < g : way == "at-most" ? v <= g : v >= g) }'; then
    echo "met"
  else
    echo "**missed**"
  fi
}

logic_row() {  # factor, label, goal in µs or ""
  local p="BM_LogicFrame/factor:$1"
  local cpu wall
  cpu=$(value logic "$p" median cpu_time)
  wall=$(value logic "$p" median real_time)
  local goal="" verdict=""
  if [ -n "$3" ]; then goal="< $3 µs"; verdict=$(meets "$cpu" "$3" below); fi
  echo "| $2 | $(value logic "$p" median creatures | calc_int) | $(value logic "$p" median drops | calc_int) | $(value logic "$p" median effects | calc_int) | $(calc %.1f "$cpu") | $(calc %.1f "$wall") | $(calc %.2f "$cpu / 200") % | $goal | $verdict |"
}
calc_int() { awk '{ if ($1 == "n/a") print $1; else printf "%d", $1 }'; }

draw_row() {  # factor, label
  local p="BM_DrawFrame/factor:$1"
  local wall
  wall=$(value draw "$p" median real_time)
  echo "| $2 | $(calc %.0f "$wall") | $(calc %.1f "$wall / 200") % |"
}

# "median (min–max)" of a counter over the repetitions of a result.
spread() {  # result, prefix, key, printf format
  echo "$(calc "$4" "$(value "$1" "$2" median "$3")") ($(calc "$4" "$(value "$1" "$2" min "$3")")–$(calc "$4" "$(value "$1" "$2" max "$3")"))"
}

# A row of the goals table: what, goal text, figure text, verdict.
goal_row() { echo "| $1 | $2 | $3 | $4 |"; }

growth() {  # kind: µs per actor of that kind from the least-squares fit, and its RMS error
  local p="BM_GrowOneKind/$1"
  echo "$(calc %.3f "$(value logic "$p" BigO cpu_coefficient) / 1000") µs (RMS error $(calc %.0f "$(value logic "$p" RMS rms) * 100") %)"
}

generate() {
  local cpu_model cores memory date load_before load_after
  cpu_model=$(lscpu | awk -F: '/^Model name/ { sub(/^ +/, "", $2); print $2; exit }')
  cores=$(nproc)
  memory=$(awk '/^MemTotal/ { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)
  date=$(cat "$results/date")
  load_before=$(cat "$results/load-before")
  load_after=$(cat "$results/load-after")
  local noise
  if awk -v l="${load_before%% *}" -v a="${load_after%% *}" -v c="$cores" 'BEGIN { exit !(l > c / 2 || a > c / 2) }'; then
    noise="The machine was busy with other work during the run (a 1-minute load average above half its $cores cores): wall times carry that load and spread widely, so the goals are judged on CPU time of the measured process (all its threads), on ratios of runs made back to back, and each figure is given with its spread over the repetitions."
  else
    noise="The machine was quiet during the run (1-minute load average below half its $cores cores); the goals are still judged on CPU time and on ratios of runs made back to back, with the spread over the repetitions."
  fi

  # Steal time: what the host of a virtual machine kept of the processors' time while the run
  # waited for it (user through steal in /proc/stat's cpu line), which a load average cannot show.
  if [ -f "$results/cpu-before" ] && [ -f "$results/cpu-after" ]; then
    local steal
    steal=$(awk 'NR == FNR { for (i = 2; i <= 9; i++) before[i] = $i; next }
                 { for (i = 2; i <= 9; i++) total += $i - before[i]
                   printf "%.1f", (total > 0 ? 100 * ($9 - before[9]) / total : 0) }' \
              "$results/cpu-before" "$results/cpu-after")
    noise="$noise The host of this virtual machine kept $steal % of its processors' time during the run (steal time); figures slow down by about that much, unevenly over the run."
  fi

  local engine_min raw_min engine_median raw_median engine_cpu raw_cpu overhead cpu_overhead
  engine_min=$(value quads BM_DrawImageQuads min real_time)
  raw_min=$(value quads BM_RawGlQuads min real_time)
  engine_median=$(value quads BM_DrawImageQuads median real_time)
  raw_median=$(value quads BM_RawGlQuads median real_time)
  engine_cpu=$(value quads BM_DrawImageQuads median cpu_time)
  raw_cpu=$(value quads BM_RawGlQuads median cpu_time)
  overhead=$(calc %.1f "($engine_min / $raw_min - 1) * 100")
  cpu_overhead=$(calc %.1f "($engine_cpu / $raw_cpu - 1) * 100")

  local shots_cpu shots_wall shots_effects
  shots_cpu=$(value logic BM_HundredShots median cpu_time)
  shots_wall=$(value logic BM_HundredShots median real_time)
  shots_effects=$(value logic BM_HundredShots median effects_after | calc_int)

  local S=BM_HeadlessStartup D=BM_DesktopStartup M=BM_SimulationSpeed L=BM_LongGameMemory
  local gl_ratio null_ratio desktop_ratio close_ms rss_over desktop_rss_over long_over fps typical tenfold
  gl_ratio=$(value startup $S median gl_cpu_ratio)
  null_ratio=$(value startup $S median null_cpu_ratio)
  desktop_ratio=$(value desktop $D median first_cpu_ratio)
  close_ms=$(value desktop $D median game_close_ms)
  rss_over=$(value startup $S median gl_rss_over_floor_MiB)
  desktop_rss_over=$(value desktop $D median rss_over_floor_MiB)
  long_over=$(value simulation $L - rss_over_floor_MiB)
  fps=$(value simulation $M median frames_per_cpu_s)
  typical=$(value logic BM_LogicFrame/factor:1 median cpu_time)
  tenfold=$(value logic BM_LogicFrame/factor:10 median cpu_time)

  cat <<EOF
<!-- bench:begin -->
<!-- Generated by bench/run.sh; edit the script, not this part. -->
## Measured budgets

Figures of $date on: $cpu_model, $cores cores, $memory of memory. Release build. Load average
(1, 5, 15 min) before the run: $load_before; after: $load_after. $noise
Regenerate with \`bench/run.sh\`.

A frame has 20 ms (50 Hz). Mesa's software rasteriser (llvmpipe) does all GL work here, on the
CPU; its shader cache on disk was warm (one untimed start of each program before the runs).

### Goals on this machine

Each goal is judged on the median over the repetitions, shown with its spread (min–max); ratios
are taken per repetition between runs made back to back.

| Goal | Aim | Measured | |
|---|---|---|---|
$(goal_row "headless start-up to the first frame, GL driver, CPU time against the bare drawing floor" "≤ 1.15×" "$(spread startup $S gl_cpu_ratio %.2f)×" "$(meets "$gl_ratio" 1.15 at-most)")
$(goal_row "the same with the null driver" "≤ 0.12×" "$(spread startup $S null_cpu_ratio %.3f)×" "$(meets "$null_ratio" 0.12 at-most)")
$(goal_row "desktop: exec to the first frame shown, CPU time against a bare SDL2 window" "≤ 1.15×" "$(spread desktop $D first_cpu_ratio %.2f)×" "$(meets "$desktop_ratio" 1.15 at-most)")
$(goal_row "desktop: close request to exit" "< 30 ms" "$(spread desktop $D game_close_ms %.1f) ms" "$(meets "$close_ms" 30 below)")
$(goal_row "peak memory at the first frame over the floor, headless GL" "≤ 8 MiB" "$(spread startup $S gl_rss_over_floor_MiB %.1f) MiB" "$(meets "$rss_over" 8 at-most)")
$(goal_row "peak memory at the first frame over the floor, desktop" "≤ 8 MiB" "$(spread desktop $D rss_over_floor_MiB %.1f) MiB" "$(meets "$desktop_rss_over" 8 at-most)")
$(goal_row "peak memory over a 20,000-frame GL game, over the floor" "≤ 16 MiB" "$(calc %.1f "$long_over") MiB" "$(meets "$long_over" 16 at-most)")
$(goal_row "logic of a typical frame (CPU)" "< 200 µs" "$(calc %.1f "$typical") µs" "$(meets "$typical" 200 below)")
$(goal_row "logic of a 10× frame (CPU)" "< 2000 µs" "$(calc %.1f "$tenfold") µs" "$(meets "$tenfold" 2000 below)")
$(goal_row "DrawImage over bare GL 1.1, the game's texture pattern (fastest wall)" "within 10 %" "$overhead %" "$(meets "$overhead" 10 below)")
$(goal_row "simulation speed, null driver (frames per CPU second)" "≥ 50,000" "$(spread simulation $M frames_per_cpu_s %.0f)" "$(meets "$fps" 50000 above)")

### Logic per frame (null driver)

One frame is what the main loop does while playing: the play step (figure, drops and creatures
updated and drawn), the effects updated and drawn, the HUD. Worlds: the typical one (25 creatures,
5 drops, 100 effects, the figure running) and up to a hundred times fuller; medians of 5
repetitions.

| World | Creatures | Drops | Effects | CPU µs/frame | Wall µs/frame | Share of 20 ms (CPU) | Goal | |
|---|---|---|---|---|---|---|---|---|
$(logic_row 1 "typical" 200)
$(logic_row 2 "2×" "")
$(logic_row 5 "5×" "")
$(logic_row 10 "10×" 2000)
$(logic_row 20 "20×" "")
$(logic_row 50 "50×" "")
$(logic_row 100 "100×" "")

Growth per kind of actor: one kind grows from its typical count while the other two keep theirs
(creatures 25 to 2500, drops 5 to 500, effects 100 to 10,000); a least-squares fit of CPU time
per frame against that count gives the cost of one more actor of the kind:

| Kind | CPU per actor and frame |
|---|---|
| creature | $(growth creatures) |
| drop | $(growth drops) |
| effect | $(growth effects) |

A creature is updated, drawn and asked about by each of the figure's pixel steps; a drop likewise;
an effect is only updated and drawn.

A hundred shots fired in one frame of the typical world, then the frame played:
$(calc %.0f "$shots_cpu") µs CPU ($(calc %.0f "$shots_wall") µs wall), $shots_effects effects alive afterwards.

### Drawing per frame (GL driver, offscreen context)

The same frames with the OpenGL driver on the headless backend's EGL context, each ending in
glFinish so that rasterising is counted. Wall time, medians of 3 repetitions; the rasteriser works
on its own threads, so CPU time of the benchmark thread says little here.

| Frame | Wall µs/frame | Share of 20 ms |
|---|---|---|
$(draw_row 0 "no creatures, drops or effects (background, figure, HUD)")
$(draw_row 1 "typical")
$(draw_row 10 "10×")
$(draw_row 100 "100×")
| the background quad alone (800×576, blended, from its 1024×1024 texture) | $(calc %.0f "$(value draw BM_DrawBackground median real_time)") | $(calc %.1f "$(value draw BM_DrawBackground median real_time) / 200") % |

DrawImage against bare OpenGL 1.1 (glBindTexture, glBegin/glTexCoord2f/glVertex2f/glEnd) on the
same context, with the game's texture pattern: 1000 quads per iteration cycling through 36 cells of
five sheets (creatures, figure, weapons, symbols, glow), each its own texture, so nearly every quad
binds another texture. 10 repetitions of each, interleaved at random in one run. The fastest
repetition is the one least disturbed by other processes; the issuing thread's CPU time is the
cost of the commands, without the rasteriser's threads.

| Per 1000 quads | Fastest wall µs | Median wall µs | Median CPU µs (issuing thread) |
|---|---|---|---|
| DrawImage | $(calc %.0f "$engine_min") | $(calc %.0f "$engine_median") | $(calc %.0f "$engine_cpu") |
| bare GL 1.1 | $(calc %.0f "$raw_min") | $(calc %.0f "$raw_median") | $(calc %.0f "$raw_cpu") |

The engine's overhead over bare GL: $overhead % in wall time, $cpu_overhead % in the issuing
thread's CPU time.

### Start-up, headless

\`stomp-headless --frames 1\` from exec to its exit right after the first presented frame, against
\`gl_baseline\`: the same offscreen EGL context opened by the same backend, drawing one of each kind
of thing the game's first frames draw (a solid rectangle, a read-back of the window, a blended
rectangle, a blended tinted textured quad) and presenting it, without game data. A second floor,
\`gl_baseline --game-sized\`, does that work in the numbers the game's start-up and first frame
have it, issued as the engine issues it: the level's 1306 open cells as rectangles, the read-back,
a clear, and 104 blended textured quads whose 35 textures are made at their first draw, with two
blended bars among them. Each of the
$(value startup $S median repetitions | calc_int) repetitions runs both floors, the game (GL driver) and the game (null driver) back to
back in a turning order, each in a fresh directory (no stats.dat), each checked to exit 0, the
game's after tracing exactly one frame. CPU time and peak resident set are the child's own (wait4).

| Run | CPU ms | Wall ms | Peak RSS MiB | Minor page faults |
|---|---|---|---|---|
| bare drawing floor | $(spread startup $S floor_cpu_ms %.1f) | $(spread startup $S floor_wall_ms %.0f) | $(calc %.1f "$(value startup $S median floor_rss_MiB)") | $(calc %.0f "$(value startup $S median floor_faults)") |
| stomp-headless, GL driver | $(spread startup $S gl_cpu_ms %.1f) | $(spread startup $S gl_wall_ms %.0f) | $(calc %.1f "$(value startup $S median gl_rss_MiB)") | $(calc %.0f "$(value startup $S median gl_faults)") |
| stomp-headless, null driver | $(spread startup $S null_cpu_ms %.1f) | $(spread startup $S null_wall_ms %.0f) | $(calc %.1f "$(value startup $S median null_rss_MiB)") | $(calc %.0f "$(value startup $S median null_faults)") |
| floor doing the game's GL work (\`--game-sized\`) | $(spread startup $S sized_floor_cpu_ms %.1f) | $(spread startup $S sized_floor_wall_ms %.0f) | $(calc %.1f "$(value startup $S median sized_floor_rss_MiB)") | $(calc %.0f "$(value startup $S median sized_floor_faults)") |

The GL work the game's drawing asks for costs $(spread startup $S sized_floor_cpu_ratio %.2f)× the bare floor's CPU time;
the game costs $(spread startup $S gl_over_sized_floor_cpu_ratio %.2f)× that of the floor doing its GL work. What the game
adds to that work is its own: loading its data, masking the grab, closing the context at exit.

### Start-up and exit, desktop

\`stomp\` against \`sdl_baseline\` (a bare SDL2 program opening the same window: 800×576, centred,
an OpenGL compatibility context, no vsync; drawing the same bare frame and presenting it; exiting
when asked to close) on a private Xvfb with a black root window, and against \`sdl_baseline
--game-sized\`, the same window drawing the game-sized frame of the headless floor above instead;
$(value desktop $D median repetitions | calc_int) repetitions, each running
the three back to back in a turning order in fresh directories. The first frame shown is seen from
outside: the benchmark polls the window's pixels in column 400 every 0.5 ms, which stay black
until a program presents its first real frame (the game presents only black before it); at the
first non-black poll it reads the child's CPU time so far (all threads) and peak resident set from
the kernel. 200 ms later it sends the window the close request a window manager sends
(WM_DELETE_WINDOW) and times the exit. The game handles events once per 20 ms frame, so its close
figure includes waiting for the next frame.

| | stomp | bare SDL2 window |
|---|---|---|
| exec to first frame, CPU ms | $(spread desktop $D game_first_cpu_ms %.1f) | $(spread desktop $D bare_first_cpu_ms %.1f) |
| exec to first frame, wall ms | $(spread desktop $D game_first_wall_ms %.0f) | $(spread desktop $D bare_first_wall_ms %.0f) |
| peak RSS at the first frame, MiB | $(spread desktop $D game_rss_MiB %.1f) | $(spread desktop $D bare_rss_MiB %.1f) |
| close request to exit, ms | $(spread desktop $D game_close_ms %.1f) | $(spread desktop $D bare_close_ms %.1f) |

The bare window drawing the game's GL work took $(spread desktop $D sized_first_cpu_ms %.1f) ms of CPU to its first frame,
$(spread desktop $D sized_first_cpu_ratio %.2f)× the bare window's; the game took $(spread desktop $D first_cpu_over_sized_ratio %.2f)× that.

### Simulation speed

\`stomp-headless --driver null\` with an input script that starts game after game, runs, jumps,
spin-jumps and dashes, $(value simulation $M median frames | calc_int) frames, $(value simulation $M median repetitions | calc_int) repetitions. Every run starts in a fresh
directory and writes its trace into a pipe the benchmark reads: each is checked to play every
frame (and all reach game over $(value simulation $M median game_overs | calc_int) times, playing in $(calc %.0f "$(value simulation $M median playing_share) * 100") % of the frames). Start-up
is taken out by subtracting a one-frame run made alongside. Writing the trace is included.

| | median (min–max) |
|---|---|
| CPU µs per frame | $(spread simulation $M cpu_us_per_frame %.1f) |
| wall µs per frame | $(spread simulation $M wall_us_per_frame %.1f) |
| frames per CPU second | $(spread simulation $M frames_per_cpu_s %.0f) |

### Memory over a long game

\`stomp-headless\` with the GL driver playing the same session for $(value simulation $L - frames | calc_int) frames ($(value simulation $L - game_overs | calc_int) games
over, playing in $(calc %.0f "$(value simulation $L - playing_share) * 100") % of the frames), checked like the runs above: peak resident set
$(calc %.1f "$(value simulation $L - peak_rss_MiB)") MiB, against $(calc %.1f "$(value simulation $L - floor_rss_MiB)") MiB for the bare drawing floor run just before it. The game's
own share, seen with the null driver: $(calc %.1f "$(value simulation $L - null_first_frame_rss_MiB)") MiB at its first frame, $(calc %.1f "$(value simulation $L - null_peak_rss_MiB)") MiB at its peak over
the same session; the rest of the growth over the first frame's figure is the GL stack (the
background's 1024×1024 texture, made at the first frame of play, and the rasteriser's state).

### Allocations

That CBox, BoxColl and MapColl allocate nothing per call is a test, not a benchmark:
\`tests/alloc_test.cpp\` counts every call of the global allocation functions around several
hundred thousand queries.
<!-- bench:end -->
EOF
}

generate > "$results/report.md"
if [ ! -f "$doc" ]; then
  printf '# Performance\n\nHow much of its 20 ms frame the game uses, how that grows as the world fills, and\nwhat start-up costs.\n\n' > "$doc"
fi
if ! grep -q '<!-- bench:begin -->' "$doc"; then
  printf '<!-- bench:begin -->\n<!-- bench:end -->\n' >> "$doc"
fi
awk -v report="$results/report.md" '
  /<!-- bench:begin -->/ { while ((getline line < report) > 0) print line; skipping = 1; next }
  /<!-- bench:end -->/ { skipping = 0; next }
  !skipping { print }
' "$doc" > "$doc.new"
mv "$doc.new" "$doc"
echo "wrote $doc" >&2
