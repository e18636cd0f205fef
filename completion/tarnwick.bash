# Bash completion of Tarnwick, for both names the program is installed under (Tarnwick and the
# link tarnwick). Needs the bash-completion package's helpers.

_tarnwick() {
  # _init_completion sets all five; they stay local to this call.
  # shellcheck disable=SC2034
  local cur prev words cword split
  _init_completion -s || return

  case "$prev" in
    --swnr | --hpn | --out)
      _filedir
      return
      ;;
    --csd)
      # A description is one word of several: offer the kinds while its first word is typed.
      # An opening quote stays the user's; only the text after it is completed.
      local kind="${cur#[\"\']}"
      if [[ "$kind" != *[[:space:]]* ]]; then
        mapfile -t COMPREPLY < <(compgen -W 'crc16legacy crc16ccitt cb16 crc32 cb32' -- "$kind")
      fi
      return
      ;;
    --hbn | --hfn | --help)
      return
      ;;
  esac
  if $split; then
    return
  fi

  if [[ "$cur" == -* ]]; then
    mapfile -t COMPREPLY < <(compgen -W '--hbn --hfn --hpn --swnr --csd --out --help' -- "$cur")
  fi
} && complete -F _tarnwick Tarnwick tarnwick
