# Shared by the scripts in this folder. Source it: it sets REPO to the repository's root and
# SCRIPT to the running script's name, and brings the helpers of root.sh (what needs root, through
# sudo), apt.sh (installing Debian packages) and build.sh (building and running quietly).

REPO="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The running script as its messages name it, e.g. scripts/package.
SCRIPT="$(realpath --relative-to="$REPO" "$0")"

# What building Tarnwick needs, and what its tests need on top.
BUILD_PACKAGES=(cmake ninja-build g++ libboost-program-options-dev)
TEST_PACKAGES=(libgtest-dev groff-base chromium fonts-liberation bash-completion acl strace e2fsprogs xfsprogs util-linux)

# wrong_call USAGE: ends a script called with an option or argument it does not know, before it
# has done anything, with its usage line and status 2.
wrong_call() {
  echo "Usage: $1" >&2
  exit 2
}

source "$REPO/scripts/root.sh"
source "$REPO/scripts/apt.sh"
source "$REPO/scripts/build.sh"
