# How scripts/bench measures a run; sourced by it once it has set BENCH_BUILD (the benchmark
# build's folder) and BENCH_WORK (where the commands' files and outputs go).

# command_file NAME [-- SETUP... --] PROGRAM [ARGUMENT...]: writes the timer's command file NAME;
# SETUP, a command of its own, sets the scene before each timed run, untimed.
command_file() { printf '%s\n' "${@:2}" >"$BENCH_WORK/$1"; }

# timed RUNS WARMUP NAME...: sets costs to bench/interleaved_timer's medians of the named
# commands, one line each ("cpu_us wall_us peak_kib paired_cpu paired_wall"). Fails unless the
# timer answers for each.
timed() {
  local runs="$1" warmup="$2" output
  shift 2
  output="$("$BENCH_BUILD/bench/interleaved_timer" --runs "$runs" --warmup "$warmup" \
    "${@/#/$BENCH_WORK/}")"
  mapfile -t costs < <(grep -E '^([0-9.]+ ){4}[0-9.]+$' <<<"$output")
  ((${#costs[@]} == $#)) ||
    { echo "scripts/bench: no medians for some of $*: $output" >&2 && false; }
}

# instructions PROGRAM [ARGUMENT...]: the instructions one run executes, counted by callgrind,
# with the stack limit lifted so that the longest command lines fit.
instructions() {
  local report
  report="$(ulimit -s unlimited && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$@" 2>&1 >/dev/null)"
  awk '/refs:/ { gsub(",", "", $NF); print $NF; found = 1 } END { exit !found }' <<<"$report" ||
    { echo "scripts/bench: callgrind counted nothing for $1: $report" >&2 && return 1; }
}
