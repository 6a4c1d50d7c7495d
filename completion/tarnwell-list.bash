# bash completion for tarnwell-list
_tarnwell_list() {
  local cur prev command word
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD-1]}
  for word in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    case $word in import | check) command=$word; break ;; esac
  done
  case $prev in
    --format) COMPREPLY=($(compgen -W "wp mail hroute wpsys wpcfg wpagebbs list" -- "$cur")); return ;;
    --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
  esac
  if [[ $cur == -* ]]; then
    case $command in
      import) COMPREPLY=($(compgen -W "--format --output --help" -- "$cur")) ;;
      check) COMPREPLY=($(compgen -W "--fix --output --help" -- "$cur")) ;;
      *) COMPREPLY=($(compgen -W "--help --version" -- "$cur")) ;;
    esac
  elif [[ -z $command ]]; then
    COMPREPLY=($(compgen -W "import check" -- "$cur"))
  else
    COMPREPLY=($(compgen -f -- "$cur"))
  fi
}
complete -o filenames -F _tarnwell_list tarnwell-list
