#!/usr/bin/env bash
# End-to-end test of the Windows program: runs Tarnwick.exe under wine as a user would and
# compares what it prints and writes, byte for byte, with what the Linux program gives once each
# CR LF is read as LF; every line must end in CR LF.
#   tests/windows/e2e.sh BUILD_DIR
# BUILD_DIR is the Windows build (scripts/windows): its Tarnwick.exe, as shipped, is tested, and its
# generated version headers give the banner's texts and build date. Every run of wine has a
# time limit, so nothing can hang.
set -euo pipefail

repo="$(cd "$(dirname "$(readlink -f "$0")")/../.." && pwd)"
build="$(readlink -f "$1")"
tarnwick="$build/Tarnwick.exe"
generated="$build/src/version/generated/version"
expected_report="$repo/tests/fixtures/app_v2_report.html"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# run NAME.exe ARGS...: runs a copy of Tarnwick.exe under that file name, from examples/, with
# its standard output in $work/stdout and its exit status in $status.
run() {
  local name="$1"
  shift
  cp "$tarnwick" "$work/$name"
  status=0
  (cd "$repo/examples" &&
    timeout --kill-after=10 120 "$repo/cmake/wine-run" "$work/$name" "$@") >"$work/stdout" ||
    status=$?
}

# check WHAT EXPECTED ACTUAL: reports whether the two texts are equal.
check() {
  if [[ "$2" == "$3" ]]; then
    echo "ok: $1"
  else
    echo "FAIL: $1"
    diff <(printf '%s' "$2") <(printf '%s' "$3") | head -20 || true
    failures=$((failures + 1))
  fi
}

# as_lf FILE: the file with each CR LF read as LF; a carriage return anywhere else stays. A
# trailing x keeps the final line feeds that command substitution would drop.
as_lf() {
  sed 's/\r$//' "$1"
  printf x
}

# check_crlf WHAT FILE: every line of FILE ends in CR LF.
check_crlf() {
  check "$1 ends every line in CR LF" "$(wc -l <"$2")" "$(grep -c $'\r$' "$2" || true)"
}

header_value() {
  sed -n "s/^inline constexpr char $1\[\] = \"\(.*\)\";\$/\1/p" "$generated/$2"
}
banner="$(header_value kFileDescription version_strings.h) Version $(header_value kProductVersion version_strings.h) from $(header_value kBuildDate build_date.h)
$(header_value kLegalNotice version_strings.h)
"
mapfile -t example <"$repo/examples/app_v2.args"
size_lines="Tarnwick: hexfile_in_length
  app_v2.hex: $(stat -c %s "$repo/examples/app_v2.hex") byte
"
report="$(as_lf "$expected_report")"
report="${report%x}"

run Tarnwick.exe "${example[@]}"
check "example to standard output: exit status" 0 "$status"
check "example to standard output" "${banner}${size_lines}${report}x" "$(as_lf "$work/stdout")"
check_crlf "standard output" "$work/stdout"

run Tarnwick.exe "${example[@]}" --out "$work/report.html"
check "example to --out: exit status" 0 "$status"
check "example to --out: console" "${banner}${size_lines}x" "$(as_lf "$work/stdout")"
check "example to --out: report" "${report}x" "$(as_lf "$work/report.html")"
check_crlf "the report file" "$work/report.html"

for name in tarnwick_debug.exe TARNWICK_RELEASE.EXE Tarnwick_Test.exe; do
  run "$name" --help=1
  expected="$banner"
  [[ "$name" == Tarnwick_Test.exe ]] && expected="Tarnwick: Unknown version
"
  check "banner of $name" "$expected" "$(as_lf "$work/stdout" | head -n "$(wc -l <<<"$expected")")
"
done

run Tarnwick.exe --help=1
usage="$(as_lf "$work/stdout")"
usage="${usage#"$banner"}"
run Tarnwick.exe --hbn APP --no-such-option
check "rejected command line: exit status (-1)" 255 "$status"
check "rejected command line" "${banner}Error: Wrong Arguments 
${usage}" "$(as_lf "$work/stdout")"

run Tarnwick.exe "${example[@]}" --out "$work/missing/report.html"
check "unopenable --out: exit status" 1 "$status"
check "unopenable --out" "${banner}${size_lines}Could not open output file!
x" "$(as_lf "$work/stdout")"

if ((failures > 0)); then
  echo "tests/windows/e2e.sh: $failures checks failed" >&2
  exit 1
fi
echo "tests/windows/e2e.sh: all checks passed"
