# What needs root, for the scripts in this folder (sourced by lib.sh).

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

# sudo_refusal: why sudo cannot run commands as root for this user; nothing when it can. Where
# sudo wants a password and a terminal can take it, sudo asks for it here, once. Without a
# terminal, sudo -l (which lists without a password what sudo would let this user run, or says
# that it lets them run nothing) tells a user whom sudo refuses from one it would ask for a
# password.
sudo_refusal() {
  if ! command -v sudo >/dev/null; then
    echo "sudo is not installed"
  elif sudo -n true 2>/dev/null; then
    return 0
  elif ! (: </dev/tty) 2>/dev/null; then
    if sudo -n -l 2>&1 | grep -q 'may not run sudo'; then
      echo "sudo does not let $(id -un) run commands as root"
    else
      echo "sudo wants a password, and there is no terminal to ask for it"
    fi
  elif ! sudo -v; then
    echo "sudo does not let $(id -un) run commands as root"
  fi
}
