# fish completion for vantorel-cli
complete -c vantorel-cli -f
complete -c vantorel-cli -l m1 -x -d 'Mass of the heavier body (kg)'
complete -c vantorel-cli -l m2 -x -d 'Mass of the lighter body (kg)'
complete -c vantorel-cli -l sma -x -d 'Separation (m)'
complete -c vantorel-cli -l lenient -d 'Read numbers as the window does'
complete -c vantorel-cli -l format -x -a 'text csv tsv json' -d 'Output format'
complete -c vantorel-cli -l digits -x -a '(seq 1 17)' -d 'Significant digits'
complete -c vantorel-cli -l model -x -a 'period exact' -d 'What to compute'
complete -c vantorel-cli -l point -x -a 'L1 L2 L3' -d 'The point, with --model exact'
complete -c vantorel-cli -l batch -r -F -d 'Rows of m1, m2, sma (- for standard input)'
complete -c vantorel-cli -l help -d 'Show the options'
complete -c vantorel-cli -l version -d 'Show the version'
