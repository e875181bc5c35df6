" Sources of the Torvax assembler: *.kasm always; *.asm and *.inc when an early line uses a
" word only this assembler knows (KESTO, LONGA, SHORTA, LONGI, SHORTI).
au BufRead,BufNewFile *.kasm setfiletype torvax
au BufRead,BufNewFile *.asm,*.inc,*.s
      \ if search('\c^\S*\s\+\(kesto\|longa\|longi\|shorta\|shorti\)\>', 'nw', 200) | setfiletype torvax | endif
