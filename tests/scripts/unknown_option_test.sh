#!/usr/bin/env bash
# Every script of scripts/ and scripts/steps/ (each file there but the sourced *.sh), found anew at
# each run so that a new script is covered too, refuses an option it does not know before it does
# anything: it prints nothing on standard output, its usage line on standard error, and exits with
# status 2.
#   tests/scripts/unknown_option_test.sh SCRIPTS_DIR
set -uo pipefail

scripts_dir="$(readlink -f "$1")"
repo="$(dirname "$scripts_dir")"
failed=0
found=0
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
while read -r script; do
  name="${script#"$repo"/}"
  found=$((found + 1))
  # Run under sudo, a script hands build/ back to the caller when it ends: not from here.
  out="$(env -u SUDO_UID -u SUDO_GID timeout 60 "$script" --no-such-option 2>"$errors")"
  status=$?
  err="$(cat "$errors")"
  if ((status == 2)) && [[ -z "$out" ]] && grep -q "^Usage: $name\( \|$\)" <<<"$err"; then
    printf '%-40s refused: %s\n' "$name" "${err//$'\n'/ | }"
  else
    printf '%-40s NOT REFUSED: exit status %d, standard output "%s", standard error "%s"\n' \
      "$name" "$status" "$out" "$err"
    failed=1
  fi
done < <(find "$scripts_dir" -type f ! -name '*.sh' | LC_ALL=C sort)
if ((found == 0)); then
  echo "no script found in $scripts_dir"
  exit 1
fi
exit "$failed"
