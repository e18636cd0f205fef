#!/usr/bin/env bash
# Renders the expected report of the examples/ run (which the end-to-end tests compare the
# program's output with) in headless Chromium and checks, on screen, that every value and
# every "Value at Address" starts in the same column, 24 characters right of the line's start.
# The report lines its values up with runs of &nbsp; in a monospaced font; only a real browser
# shows whether those runs add up. A copy with one &nbsp; removed must fail the same check, so
# the measurement cannot pass by measuring nothing. Keeps report.html and report.png in OUT_DIR.
#
# Usage: report_alignment.sh REPORT OUT_DIR   (exit 77: Chromium not installed)
set -euo pipefail

report="$1"
out="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
chromium=/usr/bin/chromium

if [[ ! -x "$chromium" ]]; then
  echo "Chromium is not installed (apt-get install chromium); skipping"
  exit 77
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

cp "$report" "$out/report.html"

# chromium ARGS...: one headless run with a fresh profile.
chromium() {
  rm -rf "$work/profile"
  "$chromium" --headless --no-sandbox --disable-gpu --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --window-size=1024,768 "$@" 2>"$work/chromium.log" || {
    cat "$work/chromium.log" >&2
    return 1
  }
}

# verdict REPORT: prints what measure.js found in REPORT ("PASS ..." or "FAIL ...").
verdict() {
  local page="$work/page.html"
  { cat "$1"; echo '<script>'; cat "$here/measure.js"; echo '</script>'; } >"$page"
  chromium --dump-dom "file://$page" >"$work/dom.html"
  sed -n '/<pre id="verdict">/,/<\/pre>/p' "$work/dom.html" | sed -e 's/<[^>]*>//g' \
    -e 's/&quot;/"/g'
}

result="$(verdict "$out/report.html")"
echo "$result"
[[ "$result" == PASS* ]] || exit 1

# Remove one &nbsp; from the first label that is followed by a value.
sed '0,/&nbsp;<b>/s//<b>/' "$out/report.html" >"$work/broken.html"
broken="$(verdict "$work/broken.html")"
if [[ "$broken" != FAIL* ]]; then
  echo "A report with one &nbsp; missing passed the check too:"
  echo "$broken"
  exit 1
fi
echo "One &nbsp; missing is caught: $(sed -n 2p <<<"$broken")"

chromium --screenshot="$out/report.png" "file://$out/report.html"
echo "Screenshot: $out/report.png"
