# Shared by the scripts in this folder: package installation and the CMake build.
# Source it; it sets REPO to the repository's root.

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The running script as its messages name it, e.g. scripts/package.
SCRIPT="$(realpath --relative-to="$REPO" "$0")"

# What building Tarnwick needs, and what its tests need on top.
BUILD_PACKAGES=(cmake ninja-build g++ libboost-program-options-dev)
TEST_PACKAGES=(libgtest-dev groff-base chromium fonts-liberation bash-completion acl strace e2fsprogs xfsprogs util-linux)

# The prefix that runs a command as root: nothing for root itself, sudo for anyone else.
AS_ROOT=()
if ((EUID != 0)); then
  AS_ROOT=(sudo)
fi

# Run through sudo, a script hands the build folder back to the user who called sudo when it
# ends, so that the next run without sudo can write there. A script with an EXIT trap of its own
# calls hand_back_build_folder from it.
hand_back_build_folder() {
  if ((EUID == 0)) && [[ -n "${SUDO_UID:-}" && -d "$REPO/build" ]]; then
    chown -R "$SUDO_UID:${SUDO_GID:-$SUDO_UID}" "$REPO/build"
  fi
}
trap hand_back_build_folder EXIT

# package_installed NAME: whether the Debian package NAME is installed.
package_installed() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null || true)" == "install ok installed" ]]
}

# Installs those of the given Debian packages that are missing; quick when none is.
ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! package_installed "$package"; then
      missing+=("$package")
    fi
  done
  if ((${#missing[@]} == 0)); then
    return 0
  fi
  echo "Installing ${missing[*]}"
  "${AS_ROOT[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${AS_ROOT[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
}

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
