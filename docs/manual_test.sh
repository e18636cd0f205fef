#!/usr/bin/env bash
# Checks the manual, rendered for one platform, against that platform's program: the usage text
# it shows is the one the program prints; each run below ends with an exit status that the
# manual's EXIT STATUS lists, with the message it printed named under that status; and every
# message named there is one the program holds.
#   manual_test.sh MANUAL_TEXT linux|windows PROGRAM [RUNNER...]
# MANUAL_TEXT is docs/render_manual.sh's rendering; RUNNER, if given, starts PROGRAM (wine for
# the Windows program).
set -euo pipefail

manual="$1"
platform="$2"
program="$3"
shift 3
runner=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "manual_test.sh: $*" >&2
  failures=$((failures + 1))
}

text="$(sed 's/\r$//' "$manual")"

# run ARGS...: runs the program in $work; sets $output to what it printed after the banner's two
# lines and the empty lines after them, without CR, and $status to its exit status (-1 read as 255, as the runner reports it).
run() {
  status=0
  (cd "$work" && "${runner[@]}" "$program" "$@") >"$work/stdout" || status=$?
  output="$(sed 's/\r$//' "$work/stdout" | tail -n +3 | sed '/./,$!d')"
}

# The usage text: in the manual, the indented block from "Usage: Tarnwick" to the next empty line.
run --help=1
manual_usage="$(awk '/^ *Usage: Tarnwick$/ { indent = index($0, "U") - 1; shown = 1 }
  shown && /^$/ { exit }
  shown { print substr($0, indent + 1) }' <<<"$text")"
if [[ -z "$manual_usage" ]]; then
  fail "the manual shows no usage text"
elif [[ "$output" != "$manual_usage" ]]; then
  fail "the manual's usage text differs from the program's:"
  diff <(echo "$manual_usage") <(echo "$output") >&2 || true
fi

# The manual's EXIT STATUS section, one line per status: the status, a tab, the text under it
# with its white space squeezed.
statuses="$(awk '/^EXIT STATUS$/ { section = 1; next }
  section && /^[^ ]/ { exit }
  section && /^       [^ ]/ { if (tag != "") print tag "\t" entry; tag = $1; $1 = ""; entry = $0; next }
  section { entry = entry " " $0 }
  END { if (tag != "") print tag "\t" entry }' <<<"$text" | tr -s ' ')"
if [[ -z "$statuses" ]]; then
  fail "the manual lists no exit status"
fi

# entry_for STATUS: the manual's text under the exit status the program reported as STATUS.
entry_for() {
  awk -F '\t' -v status="$1" '($1 == status || ($1 == "-1" && status == 255)) { print $2 }' \
    <<<"$statuses"
}

# check_run WHAT ARGS...: runs the program; the status it ends with is in the manual, and the first
# line it printed after the banner, if the run failed, is named there in quotes.
check_run() {
  local what="$1"
  shift
  run "$@"
  local entry message
  entry="$(entry_for "$status")"
  if [[ -z "$entry" ]]; then
    fail "$what: exit status $status is not in the manual"
    return
  fi
  message="$(head -n 1 <<<"$output")"
  if ((status != 0)) && [[ "$entry" != *"\"$(tr -s ' ' <<<"$message")\""* ]]; then
    fail "$what: the manual does not name \"$message\" under exit status $status"
  fi
}

echo '#define _CFGID_TTNR 42' >"$work/cfg.h"
mkdir "$work/folder"
check_run "the usage text" --help=1
check_run "a report" --swnr cfg.h --out report.html
check_run "a rejected command line" --hbn APP --no-such-option
check_run "a folder as the report file" --out folder
check_run "the header as the report file" --swnr cfg.h --out cfg.h
if [[ "$platform" == linux ]]; then
  # A file-size limit of 2 KiB, which the console output stays below and the report of ten
  # checksums, reserved in one piece, is beyond.
  checksums=()
  for _ in {1..10}; do
    checksums+=(--csd "crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES")
  done
  # shellcheck disable=SC2016 # "$@" is the inner shell's
  runner=(bash -c 'ulimit -f 2 && exec "$@"' file-size-limit)
  check_run "a report beyond the file-size limit" "${checksums[@]}" --out limited.html
  runner=()
fi

# Every message the manual names under an exit status is one the program can print.
while IFS= read -r message; do
  if ! grep -qaF -- "$message" "$program"; then
    fail "the manual names \"$message\", which the program does not hold"
  fi
done < <(cut -f 2 <<<"$statuses" | grep -o '"[^"]*"' | tr -d '"')

if ((failures > 0)); then
  exit 1
fi
echo "manual_test.sh: the manual agrees with the program"
