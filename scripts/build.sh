# Building and running quietly, for the scripts in this folder (sourced by lib.sh).

# build NAME [CMAKE_ARGS...]: configures and builds into build/NAME; prints nothing but errors
# and warnings.
build() {
  local name="$1"
  shift
  local dir="$REPO/build/$name"
  cmake -S "$REPO" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -- -k 0 | { grep -Ev '^\[[0-9]+/[0-9]+\] ' || true; }
  return "${PIPESTATUS[0]}"
}

# quietly COMMAND...: runs the command and shows its output only when it fails.
quietly() {
  local output
  if ! output="$("$@" 2>&1)"; then
    echo "$output" >&2
    echo "$SCRIPT: failed: $*" >&2
    return 1
  fi
}

# timed COMMAND...: runs the command, then prints how many seconds it took.
timed() {
  local started=$SECONDS
  "$@"
  echo "    ($((SECONDS - started)) s)"
}

# copy_sources DIR: copies the source tree, without build/, build-* and .git, into DIR.
copy_sources() {
  mkdir -p "$1"
  tar -C "$REPO" --exclude=./build --exclude='./build-*' --exclude=./.git -cf - . |
    tar -C "$1" -xf -
}
