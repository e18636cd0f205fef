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
# terminal sudo tells nothing more without the password (sudo -n -l asks for it too, also of a
# user it would refuse), so the user's groups tell: Debian's sudo lets the members of the group
# sudo run commands as root, after their password.
sudo_refusal() {
  local user
  user="$(id -un)"
  if ! command -v sudo >/dev/null; then
    echo "sudo is not installed"
  elif sudo -n true 2>/dev/null; then
    return 0
  elif ! (: </dev/tty) 2>/dev/null; then
    if id -nG | tr ' ' '\n' | grep -qx sudo; then
      echo "sudo wants a password, and there is no terminal to ask for it"
    else
      echo "sudo does not let $user run commands as root ($user is not in the group sudo)"
    fi
  elif ! sudo -v; then
    echo "sudo does not let $user run commands as root"
  fi
}
