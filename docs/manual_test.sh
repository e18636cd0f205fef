#!/usr/bin/env bash
# Checks the manual, rendered for one platform, against that platform's program: the usage text
# it shows is the one the program prints; each run below ends with an exit status that the
# manual's EXIT STATUS lists, with the message it printed named under that status; the check of a
# report that the manual gives tells complete reports from incomplete ones; on Linux, the reader's
# recipe it gives copies a report and makes none; and every message named under an exit status is
# one the program holds.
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

# shown_lines FIRST LAST: the manual's lines from the one that starts with FIRST to the next one
# that starts with LAST, without the indent of the first.
shown_lines() {
  awk -v first="$1" -v last="$2" '!shown && index($0, first) { indent = index($0, first) - 1
      shown = 1 }
    shown { print substr($0, indent + 1) }
    shown && index(substr($0, indent + 1), last) == 1 { exit }' <<<"$text"
}

# The manual's check of a report, under CHECKING A REPORT: it accepts the complete report of three
# descriptions and refuses one that lacks a section, even where the label holds that section's
# marker.
report_check="$(shown_lines "r=report.html" "test ")"
if [[ -z "$report_check" ]]; then
  fail "the manual shows no check of a report"
fi
printf ':00000001FF\n' >"$work/fw.hex"
# Each row: the verdict the check must give, what the report is, its label, header, HEX file and
# second description (the first one always fits).
description="crc32 at 0x0000FFFC value 0x8A1B2C3D endian LITTLE resolved YES"
trailing_blank="$description "
while IFS='|' read -r verdict what label header hex_file second; do
  rm -f "$work/report.html"
  run --hbn "$label" --swnr "$header" --hpn "$hex_file" --csd "$description" --csd "$second" \
    --csd "${description/YES/NO}" --out report.html
  check_status=0
  (cd "$work" && bash -c "$report_check") || check_status=$?
  if [[ "$verdict" == complete && ("$status" != 0 || "$check_status" != 0) ]]; then
    fail "the manual's check of a report refuses $what"
  elif [[ "$verdict" == incomplete && ("$status" != 0 || "$check_status" == 0) ]]; then
    fail "the manual's check of a report accepts $what"
  fi
done <<EOF_ROWS
complete|the complete report|APP|cfg.h|fw.hex|$description
incomplete|a report whose HEX file is misspelt|APP|cfg.h|typo.hex|$description
incomplete|a report whose header is missing|APP|missing.h|fw.hex|$description
incomplete|a report with a description that does not fit|APP|cfg.h|fw.hex|$trailing_blank
incomplete|a size marker in the label|Size of File on Disk&nbsp;<b>1 Bytes</b>|cfg.h|typo.hex|$description
incomplete|a part number marker in the label|Software TTNR&nbsp;<b>1</b>|missing.h|fw.hex|$description
incomplete|a block marker in the label|<br /><b><u>For Production</u></b>|cfg.h|fw.hex|${description,,}
EOF_ROWS

if [[ "$platform" == linux ]]; then
  # The reader's recipe under DELIVERING THE REPORT copies a report whole, and makes no file where
  # there is none.
  recipe="$(shown_lines "[ -e report.html ]" "[ -e report.html ]")"
  mkdir "$work/archive"
  run --hbn APP --out report.html
  if ! (cd "$work" && bash -c "$recipe") || ! cmp -s "$work/report.html" "$work/archive/report.html"; then
    fail "the manual's reader recipe does not copy the report: $recipe"
  fi
  rm "$work/report.html"
  if (cd "$work" && bash -c "$recipe") || [[ -e "$work/report.html" ]]; then
    fail "the manual's reader recipe does not stop where there is no report: $recipe"
  fi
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
