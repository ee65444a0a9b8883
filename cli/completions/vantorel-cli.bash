# bash completion for vantorel-cli
_vantorel_cli() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD - 1]}
    case $prev in
        --format) mapfile -t COMPREPLY < <(compgen -W 'text csv tsv json' -- "$cur"); return ;;
        --digits) mapfile -t COMPREPLY < <(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17' -- "$cur"); return ;;
        --model) mapfile -t COMPREPLY < <(compgen -W 'period exact' -- "$cur"); return ;;
        --point) mapfile -t COMPREPLY < <(compgen -W 'L1 L2 L3' -- "$cur"); return ;;
        --batch) mapfile -t COMPREPLY < <(compgen -f -- "$cur"); return ;;
        --m1 | --m2 | --sma) return ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--m1 --m2 --sma --lenient --format --digits --model --point --batch --help --version' -- "$cur")
    fi
}
complete -F _vantorel_cli vantorel-cli
