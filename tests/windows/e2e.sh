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

# The zip as a Windows user gets it: README.txt's example, run as written in the unzipped folder
# with the example's files the zip holds, gives the report above. (The usage text and exit codes
# README.txt shows are checked against the program by docs/manual_test.sh.)
unzipped="$work/unzipped"
unzip -q "$build"/Tarnwick-*-win64.zip -d "$unzipped"
readme="$unzipped/README.txt"
check_crlf "README.txt" "$readme"
# The example is the line that begins with the program's name and the label, with the lines it
# continues with ^.
example_line="$(sed 's/\r$//' "$readme" | sed -n '/^ *Tarnwick.exe --hbn APP_V2 --hfn /,/[^^]$/p' |
  sed 's/ ^$//')"
mapfile -d '' words < <(xargs printf '%s\0' <<<"$example_line")
status=0
(cd "$unzipped" &&
  timeout --kill-after=10 120 "$repo/cmake/wine-run" "${words[0]}" "${words[@]:1}") \
  >"$work/stdout" || status=$?
check "README.txt's example: exit status" 0 "$status"
check "README.txt's example: console" "${banner}${size_lines}x" "$(as_lf "$work/stdout")"
check "README.txt's example: report" "${report}x" "$(as_lf "$unzipped/report.html")"

# Windows' path limit, as README.txt states it: a path of 259 characters reaches its file, a
# longer one does not. Wine reaches Linux's folders through drive Z:.
deep="$work/$(printf 'd%.0s' {1..100})/$(printf 'd%.0s' {1..100})"
mkdir -p "$deep"
# name_for LENGTH LETTER: a file name of LETTERs that makes the Windows path of $deep\NAME
# LENGTH characters long.
name_for() {
  local windows_deep="Z:${deep//\//\\}"
  printf "%$(($1 - ${#windows_deep} - 1))s" '' | tr ' ' "$2"
}
windows_path() {
  printf 'Z:%s' "${1//\//\\}"
}
run Tarnwick.exe --hbn APP --out "$(windows_path "$deep/$(name_for 259 r)")"
check "--out of 259 characters: exit status" 0 "$status"
check "--out of 259 characters: written" yes "$([[ -s "$deep/$(name_for 259 r)" ]] && echo yes)"
run Tarnwick.exe --hbn APP --out "$(windows_path "$deep/$(name_for 300 r)")"
check "--out of 300 characters: exit status" 1 "$status"
check "--out of 300 characters" "${banner}Could not open output file!
x" "$(as_lf "$work/stdout")"
cp "$repo/examples/app_v2.hex" "$deep/$(name_for 300 h)"
cp "$repo/examples/app_v2_cfg.h" "$deep/$(name_for 300 c)"
run Tarnwick.exe --hpn "$(windows_path "$deep/$(name_for 300 h)")" \
  --swnr "$(windows_path "$deep/$(name_for 300 c)")"
beyond_limit="$(as_lf "$work/stdout")"
run Tarnwick.exe --hpn missing.hex --swnr missing_cfg.h
check "--hpn and --swnr of 300 characters are taken as missing" "$(as_lf "$work/stdout")" \
  "$beyond_limit"

# Delivery: the report is written into the file named, as a plain fopen(name, "w") would write
# it; a device may be input and output at once; a read-only file is refused. The viewer is a
# small Windows program built here that holds a file open as fopen(name, "r") opens it (shared for
# reading and writing) until told to let go. Holding Ctrl-C is not tested: wine-run gives the
# program no console that an event could be sent to.
cat >"$work/viewer.c" <<'VIEWER'
#include <stdio.h>
#include <windows.h>
/* viewer FILE READY RELEASE: opens FILE for reading, creates READY, waits for RELEASE (60 s at
   most) and closes FILE. */
int main(int argc, char** argv) {
  if (argc != 4) return 2;
  FILE* file = fopen(argv[1], "r");
  if (file == NULL) return 1;
  FILE* ready = fopen(argv[2], "w");
  if (ready != NULL) fclose(ready);
  for (int i = 0; i < 600 && GetFileAttributesA(argv[3]) == INVALID_FILE_ATTRIBUTES; ++i) {
    Sleep(100);
  }
  fclose(file);
  return 0;
}
VIEWER
x86_64-w64-mingw32-gcc-posix -O2 -o "$work/viewer.exe" "$work/viewer.c"
printf 'previous report\r\n' >"$work/viewed.html"
timeout --kill-after=10 120 "$repo/cmake/wine-run" "$work/viewer.exe" "$work/viewed.html" \
  "$work/viewer-ready" "$work/viewer-release" &
viewer=$!
for _ in $(seq 600); do
  [[ -e "$work/viewer-ready" ]] && break
  sleep 0.1
done
check "viewer holds the report open" yes "$([[ -e "$work/viewer-ready" ]] && echo yes || echo no)"
run Tarnwick.exe "${example[@]}" --out "$work/viewed.html"
touch "$work/viewer-release"
wait "$viewer" || true
check "--out held open by a viewer: exit status" 0 "$status"
check "--out held open by a viewer: report" "${report}x" "$(as_lf "$work/viewed.html")"

run Tarnwick.exe --hpn NUL --out NUL
check "--hpn NUL --out NUL: exit status" 0 "$status"
check "--hpn NUL --out NUL" "${banner}x" "$(as_lf "$work/stdout")"

printf 'previous report\r\n' >"$work/read-only.html"
chmod a-w "$work/read-only.html"
run Tarnwick.exe "${example[@]}" --out "$work/read-only.html"
check "read-only --out: exit status" 1 "$status"
check "read-only --out" "${banner}${size_lines}Could not open output file!
x" "$(as_lf "$work/stdout")"
check "read-only --out: file" "previous report
x" "$(as_lf "$work/read-only.html")"

# A nearly full disk: a report that does not fit leaves an old report byte for byte and no new
# file. Wine extends a file without allocating it, so the write itself meets the full disk, in
# the middle of the old report: only the bytes kept before it can bring that back. The disk is a
# small tmpfs, reached through drive Z:; mounting it takes root.
if ((EUID == 0)); then
  full="$work/full"
  mkdir "$full"
  mount -t tmpfs -o size=128k tarnwick-full "$full"
  trap 'umount "$full"; rm -rf "$work"' EXIT
  sed 's/$/\r/' "$expected_report" >"$full/report.html"
  cp "$full/report.html" "$work/previous.html"
  # Everything but 8 KiB taken; the report, some 20 KB, does not fit.
  dd if=/dev/zero of="$full/filler" bs=4096 2>/dev/null || true
  truncate -s -8192 "$full/filler"
  long_label="$(printf 'L%.0s' {1..20000})"
  for target in report.html new.html; do
    run Tarnwick.exe --hbn "$long_label" --out "Z:${full//\//\\}\\$target"
    check "nearly full disk, $target: exit status" 1 "$status"
    check "nearly full disk, $target" "${banner}Could not write output file!
x" "$(as_lf "$work/stdout")"
  done
  check "nearly full disk: the old report byte for byte" yes \
    "$(cmp -s "$work/previous.html" "$full/report.html" && echo yes || echo no)"
  check "nearly full disk: no other file" "filler report.html" "$(ls "$full" | xargs)"
  umount "$full"
  trap 'rm -rf "$work"' EXIT
else
  echo "skipped: nearly full disk (mounting its tmpfs takes root)"
fi

if ((failures > 0)); then
  echo "tests/windows/e2e.sh: $failures checks failed" >&2
  exit 1
fi
echo "tests/windows/e2e.sh: all checks passed"
