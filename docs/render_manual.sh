#!/bin/sh
# Renders the manual as plain text for one platform.
#   render_manual.sh SOURCE linux|windows OUTPUT
# SOURCE is the manual's roff source, docs/Tarnwick.1. The text is ASCII, 78 columns, one page
# without page breaks, its paragraphs ragged right; for windows it holds the Windows text of the
# source and ends every line in CR LF. A warning of groff about the source fails the rendering.
set -eu

source="$1"
platform="$2"
output="$3"
case "$platform" in
  linux) windows=0 ;;
  windows) windows=1 ;;
  *)
    echo "render_manual.sh: the platform is linux or windows, not $platform" >&2
    exit 2
    ;;
esac

# -P-cbou: plain characters, without the overstriking or escape sequences that mark bold and
# underlined text on a terminal.
groff -man -Tascii -P-cbou -rcR=1 -rLL=78n -dAD=l -rwindows="$windows" -ww "$source" \
  >"$output.partial" 2>"$output.warnings"
if [ -s "$output.warnings" ]; then
  cat "$output.warnings" >&2
  exit 1
fi
rm -f "$output.warnings"
if [ "$platform" = windows ]; then
  sed -i 's/$/\r/' "$output.partial"
fi
mv "$output.partial" "$output"
