#!/usr/bin/env bash
# Checks what the bash completion of Tarnwick offers, for both of the program's names.
#   completion_test.sh FILE PROGRAM CHECKSUM_TABLE
#                             sources FILE, the completion script of the source tree; the options
#                             it offers are those of PROGRAM's usage text, and the checksum kinds
#                             those of CHECKSUM_TABLE (src/checksum/checksum_info.cpp), each of
#                             which PROGRAM reports
#   completion_test.sh        loads the installed script the way bash-completion does, on demand
#                             for each name
set -euo pipefail

bash_completion=/usr/share/bash-completion/bash_completion
if [[ ! -f "$bash_completion" ]]; then
  echo "completion_test.sh: $bash_completion is missing (package bash-completion)" >&2
  exit 1
fi
# shellcheck source=/dev/null
source "$bash_completion"
set +e +u # bash-completion's helpers expect bash's defaults

failures=0
fail() {
  echo "completion_test.sh: $*" >&2
  failures=$((failures + 1))
}

program=""
if (($# == 3)); then
  # shellcheck source=/dev/null
  source "$1"
  program="$(readlink -f "$2")"
  checksum_table="$(readlink -f "$3")"
else
  for name in Tarnwick tarnwick; do
    # A fresh shell each, so that neither name is loaded through the other.
    if ! bash -c "source $bash_completion && __load_completion $name && complete -p $name" \
      >/dev/null 2>&1; then
      fail "bash-completion loads nothing for $name"
    fi
  done
  __load_completion Tarnwick
fi

for name in Tarnwick tarnwick; do
  if ! complete -p "$name" >/dev/null 2>&1; then
    fail "no completion for $name"
  fi
done
if ((failures > 0)); then
  exit 1
fi
function="$(complete -p Tarnwick | sed -n 's/.* -F \([^ ]*\) .*/\1/p')"

# A scratch folder with a file and a folder, for the options that take a path.
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
touch example.h other.hex
mkdir examples

# expect OFFERED LINE WORD...: completing at the end of LINE, which bash has split into the
# WORDs, offers OFFERED (sorted, separated by spaces).
expect() {
  local expected="$1" line="$2"
  shift 2
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$line"
  COMP_POINT=${#line}
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local offered
  offered="$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)"
  if [[ "$offered" != "$expected" ]]; then
    fail "after '$line': offered '$offered', expected '$expected'"
  fi
}

all_options="--csd --hbn --help --hfn --hpn --out --swnr"
all_kinds="cb16 cb32 crc16ccitt crc16legacy crc32"
if [[ -n "$program" ]]; then
  # The program's options, as its usage text lists them ("  --name[long_name]=example").
  program_options="$("$program" --help=1 | sed -n 's/^  \(--[a-z]*\).*/\1/p' | sort | xargs)"
  if [[ "$program_options" != "$all_options" ]]; then
    fail "the program's options are '$program_options', the completion's '$all_options'"
  fi
  # The program's kinds, as its keyword table lists them ({"name", ChecksumKind::name}); each one
  # gives a checksum block in the report.
  table_kinds="$(sed -n 's/^ *{"\([a-z0-9]*\)", ChecksumKind::.*/\1/p' "$checksum_table" | sort | xargs)"
  if [[ "$table_kinds" != "$all_kinds" ]]; then
    fail "the program's checksum kinds are '$table_kinds', the completion's '$all_kinds'"
  fi
  for kind in $table_kinds; do
    if ! "$program" --csd "$kind at 0 value 0 endian BIG resolved NO" |
      grep -q "Byte Checksum "; then
      fail "the program reports no checksum of kind $kind"
    fi
  done
fi
expect "$all_options" "Tarnwick --" Tarnwick --
expect "$all_options" "tarnwick -" tarnwick -
expect "--hbn --help --hfn --hpn" "tarnwick --h" tarnwick --h
expect "--swnr" "Tarnwick --hbn APP --s" Tarnwick --hbn APP --s
expect "" "Tarnwick app" Tarnwick app
# Paths for --swnr, --hpn and --out, in both spellings of an option's value.
expect "example.h examples" "Tarnwick --swnr ex" Tarnwick --swnr ex
expect "other.hex" "Tarnwick --hpn o" Tarnwick --hpn o
expect "example.h examples other.hex" "tarnwick --out " tarnwick --out ""
expect "example.h examples" "Tarnwick --out=ex" Tarnwick --out = ex
# Nothing is offered for free texts.
expect "" "Tarnwick --hbn " Tarnwick --hbn ""
expect "" "Tarnwick --hfn ex" Tarnwick --hfn ex
expect "" "Tarnwick --help=" Tarnwick --help = ""
# The kinds at the start of a checksum description, quoted or not, and nothing after them.
expect "$all_kinds" "Tarnwick --csd " Tarnwick --csd ""
expect "crc16ccitt crc16legacy crc32" "Tarnwick --csd cr" Tarnwick --csd cr
expect "cb16 cb32" "Tarnwick --csd \"cb" Tarnwick --csd '"cb'
expect "crc16ccitt crc16legacy" "Tarnwick --csd 'crc16" Tarnwick --csd "'crc16"
expect "" "Tarnwick --csd \"crc32 at" Tarnwick --csd '"crc32 at'

if ((failures > 0)); then
  exit 1
fi
echo "completion_test.sh: every case passed"
