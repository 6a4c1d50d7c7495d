# bash completion for tarnwell-find: its options (the kinds of search among
# them), the values of --color, and file names for LISTs and the options that
# take a file. Installed where bash-completion looks for it.
_tarnwell_find() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  # With = among bash's word breaks (the default), --color=a arrives as
  # "--color" "=" "a".
  if [ "$prev" = "=" ] && [ "$COMP_CWORD" -ge 2 ]; then
    case ${COMP_WORDS[COMP_CWORD - 2]} in
      --color | --colour)
        COMPREPLY=($(compgen -W "auto always never" -- "$cur"))
        return
        ;;
    esac
  fi
  case $prev in
    --output | --remaining)
      COMPREPLY=($(compgen -f -- "$cur"))
      return
      ;;
    --printer)
      # The spooler's printers, when its tools are there.
      COMPREPLY=($(compgen -W "$(lpstat -e 2>/dev/null)" -- "$cur"))
      return
      ;;
  esac
  case $cur in
    --color=* | --colour=*)
      COMPREPLY=($(compgen -P "${cur%%=*}=" -W "auto always never" -- "${cur#*=}"))
      return
      ;;
    -*)
      COMPREPLY=($(compgen -W "-R --route -S --state -C --city -G --grid -Z --zip -H --hroute
        -c --count -q --quiet --with-filename --color --color= --output --append --remaining
        --crlf --print --printer --help --version --" -- "$cur"))
      return
      ;;
  esac
  COMPREPLY=($(compgen -f -- "$cur"))
}
complete -o filenames -F _tarnwell_find tarnwell-find
