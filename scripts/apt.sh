# Installing missing Debian packages, for the scripts in this folder (sourced by lib.sh, after
# root.sh).

# package_installed NAME[:ARCH]: whether the Debian package NAME is installed for ARCH, by default
# for this machine's own architecture (or for all). dpkg-query lists every architecture's NAME
# that dpkg knows of, such as the arm64 one beside the amd64 one.
package_installed() {
  local architectures="${1##*:}"
  if [[ "$1" != *:* ]]; then
    architectures="$(dpkg --print-architecture)|all"
  fi
  dpkg-query -W -f='${Status} ${Architecture}\n' "$1" 2>/dev/null |
    grep -Eqx "install ok installed ($architectures)"
}

# held_apt_lock: "LOCK held by COMMAND (process PID)" for the first of apt's two locks that a
# process holds, nothing when neither is held: the package lists' lock, which apt-get update
# takes and apt's DPkg::Lock::Timeout does not wait for, and dpkg's frontend lock, which every
# apt and dpkg that installs takes. apt and dpkg lock with fcntl, which flock does not see;
# lslocks lists those locks to any user, but their paths to root only, so the lock is found by
# its file's device and inode.
held_apt_lock() {
  local locks lock id
  # lslocks stops at a lock whose file it cannot name, as one in a folder being unmounted; apt
  # then says itself when it finds a lock held after all.
  locks="$(lslocks --noheadings --raw --output MAJ:MIN,INODE,COMMAND,PID 2>/dev/null || true)"
  for lock in /var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend; do
    id="$(stat -c '%Hd:%Ld %i' "$lock" 2>/dev/null)" || continue
    if awk -v id="$id" -v lock="$lock" '$1 " " $2 == id && !found {
        print lock " held by " $3 " (process " $4 ")"; found = 1 }
      END { exit !found }' <<<"$locks"; then
      return 0
    fi
  done
}

# wait_for_apt: waits until no other apt holds apt's locks, as one does for a while on a machine
# that runs its unattended upgrades after booting; says on standard error what it waits for and
# when the locks are free, and fails when they are still held after 5 minutes.
wait_for_apt() {
  local started=$SECONDS held said=""
  while held="$(held_apt_lock)" && [[ -n "$held" ]]; do
    if ((SECONDS - started >= 300)); then
      echo "$SCRIPT: gave up after 5 minutes, $held; run $SCRIPT again once it has ended" >&2
      return 1
    fi
    if [[ "$held" != "$said" ]]; then
      echo "Waiting for another apt, at most 5 minutes: $held" >&2
      said="$held"
    fi
    sleep 2
  done
  if [[ -n "$said" ]]; then
    echo "apt's locks are free after $((SECONDS - started)) s" >&2
  fi
}

# apt_get ARGUMENTS...: runs apt-get as root without questions, once no other apt is at work;
# should another take dpkg's locks first after all, apt itself waits for them a minute more.
apt_get() {
  wait_for_apt
  "${AS_ROOT[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o DPkg::Lock::Timeout=60 "$@"
}

# install_as_root WHAT APT_GET_ARGUMENTS...: installs WHAT with apt-get as root, after updating
# the package lists. Where sudo cannot run apt-get for this user, names WHAT, says why, and
# prints the apt-get line an administrator must run instead; then fails.
install_as_root() {
  local what="$1" refusal=""
  shift
  if ((EUID != 0)); then
    refusal="$(sudo_refusal)"
  fi
  if [[ -n "$refusal" ]]; then
    echo "$SCRIPT needs $what and cannot install them, as $refusal." >&2
    echo "An administrator must install them, as root:" >&2
    echo "  apt-get $*" >&2
    return 1
  fi
  echo "Installing $what"
  apt_get update -qq
  apt_get -qq "$@" >/dev/null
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
  install_as_root "the Debian packages ${missing[*]}" install --no-install-recommends "${missing[@]}"
}
