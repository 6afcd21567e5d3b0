# SPDX-License-Identifier: Apache-2.0
# Bash completion for tfo and tfo-explain: options, the values of --format
# and --suggest, codec types after --list and --matrix, and file names elsewhere.
_tfo() {
  local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}
  local types="HR_AMR FR_AMR UMTS_AMR UMTS_AMR_2 OHR_AMR FR_AMR-WB OHR_AMR-WB OFR_AMR-WB
    UMTS_AMR-WB GSM_EFR GSM_FR GSM_HR"
  local options="--batch --format= --strict --warn-extra --list --matrix --suggest --limit=
    --plain --no-history --help --version"
  local before=""
  [ "$COMP_CWORD" -ge 2 ] && before=${COMP_WORDS[COMP_CWORD-2]}
  COMPREPLY=()
  case $current in
    --format=*)
      COMPREPLY=($(compgen -P --format= -W "text csv json" -- "${current#--format=}"))
      return ;;
    --list=*)
      COMPREPLY=($(compgen -P --list= -W "$types" -- "${current#--list=}"))
      return ;;
    --suggest=*)
      COMPREPLY=($(compgen -P --suggest= -W "local distant both" -- "${current#--suggest=}"))
      return ;;
  esac
  case $previous in
    --format) COMPREPLY=($(compgen -W "text csv json" -- "$current")); return ;;
    --list | --matrix) COMPREPLY=($(compgen -W "$types" -- "$current")); return ;;
  esac
  if [ "$before" = --matrix ]; then
    COMPREPLY=($(compgen -W "$types" -- "$current"))
    return
  fi
  if [[ $current == -* ]]; then
    COMPREPLY=($(compgen -W "$options" -- "$current"))
    [[ ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return
  fi
  COMPREPLY=($(compgen -f -- "$current"))
}
complete -o filenames -F _tfo tfo tfo-explain
