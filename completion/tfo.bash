# SPDX-License-Identifier: Apache-2.0
# Bash completion for tfo and tfo-explain (with bash-completion): options,
# their values after a space or an '=', codec types after --list and
# --matrix, and file names elsewhere.
_tfo() {
  local cur prev words cword split
  _init_completion -s || return
  local types="HR_AMR FR_AMR UMTS_AMR UMTS_AMR_2 OHR_AMR FR_AMR-WB OHR_AMR-WB OFR_AMR-WB
    UMTS_AMR-WB GSM_EFR GSM_FR GSM_HR"
  local kinds="immediate modification mismatch not_possible refused ignored"
  case $prev in
    --format)
      COMPREPLY=($(compgen -W "text csv json" -- "$cur"))
      return ;;
    --input-format)
      COMPREPLY=($(compgen -W "csv json" -- "$cur"))
      return ;;
    --list | --matrix)
      COMPREPLY=($(compgen -W "$types" -- "$cur"))
      return ;;
    --fail-on) # a comma-separated list: the last kind is completed
      local done=""
      [[ $cur == *,* ]] && done=${cur%,*},
      COMPREPLY=($(compgen -P "$done" -W "$kinds" -- "${cur##*,}"))
      compopt -o nospace
      return ;;
    --suggest) # after a space, the word may be a file as well
      COMPREPLY=($(compgen -W "local distant both" -- "$cur"))
      $split || _filedir
      return ;;
    --limit | --line | --seed | --jobs)
      return ;;
    --network | --traffic)
      _filedir
      return ;;
  esac
  $split && return
  if [ "$cword" -ge 2 ] && [ "${words[cword-2]}" = --matrix ]; then
    COMPREPLY=($(compgen -W "$types" -- "$cur"))
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--batch --format= --strict --warn-extra --list --matrix --suggest
      --limit= --fail-on= --summary --line= --input-format= --coverage --vectors --seed=
      --network= --traffic= --jobs= --plain --no-history --help
      --version" -- "$cur"))
    [[ ${COMPREPLY-} == *= ]] && compopt -o nospace
    return
  fi
  _filedir
}
complete -F _tfo tfo tfo-explain
