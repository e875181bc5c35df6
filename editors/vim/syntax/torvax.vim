" Vim syntax file for the Torvax assembler's language: 65816 mode and KESTO mode
" (the graphics coprocessor).  Install: copy syntax/ and ftdetect/ into ~/.vim/, or
" use `:set filetype=torvax` in a buffer.
"
" The keyword lines below are checked by the test suite against the assembler's own keyword
" tables: every keyword of either mode is listed exactly once, in one of the three groups.
if exists("b:current_syntax")
  finish
endif

syn case ignore
" Keywords are letters, digits and "_", so that a size suffix (LDA.W) leaves the mnemonic whole.
setlocal iskeyword=@,48-57,_

" 65816 mnemonics.
syn keyword torvaxMnemonic contained ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRA BRK BRL BVC BVS CLC CLD
syn keyword torvaxMnemonic contained CLI CLV CMP COP CPX CPY DEC DEX DEY EOR INA INC INX INY JML JMP JSL
syn keyword torvaxMnemonic contained JSR LDA LDX LDY LSR MVN MVP NOP ORA PEA PEI PER PHA PHB PHD PHK PHP
syn keyword torvaxMnemonic contained PHX PHY PLA PLB PLD PLP PLX PLY REP ROL ROR RTI RTL RTS SBC SEC SED
syn keyword torvaxMnemonic contained SEI SEP STA STP STX STY STZ TAX TAY TCD TCS TDC TRB TSB TSC TSX TXA
syn keyword torvaxMnemonic contained TXS TXY TYA TYX WAI XBA XCE SWA

" Coprocessor mnemonics (KESTO mode), the move pseudo-instructions among them.
syn keyword torvaxKestoMnemonic contained ADD ADC AND ASR BRA BGE BLT BNE BEQ BPL BMI BCC BCS BVC BVS BIC
syn keyword torvaxKestoMnemonic contained CACHE CMODE CMP COLOUR DEC DIV2 FMULT FROM GETC GETB GETBH GETBL
syn keyword torvaxKestoMnemonic contained GETBS HIB IBT IWT INC JMP LSR LOOP LOB LMULT LDW LDB LEA LM LMS
syn keyword torvaxKestoMnemonic contained LINK LJMP MERGE MULT MOVE MOVES MOVEW MOVEB NOP NOT OR PLOT ROL
syn keyword torvaxKestoMnemonic contained RPIX ROR RAMB ROMB STOP SWAP SBK SEX SUB SBC STW STB SM SMS TO
syn keyword torvaxKestoMnemonic contained UMULT WITH XOR

" Directives, in both modes.
syn keyword torvaxDirective contained LONGA LONGI SHORTA SHORTI SETDBR EQU EQUR PUBLIC EXTERN LOCAL DB DW
syn keyword torvaxDirective contained DS IF IFEQ IFNE IFGT IFGE IFLT IFLE IFD IFND IFC IFNC IFS IFNS ELSEIF
syn keyword torvaxDirective contained ENDC MACRO ENDM MEXIT CHECKMAC REPT ENDR IRP IRS STRING STRCPY SUBSTR
syn keyword torvaxDirective contained UPPER LOWER DEFS INCLUDE INCDIR END KESTO FAIL SUPPRESS RELEASE LIST
syn keyword torvaxDirective contained PRINTF TYPE DEFERROR DEFEND INCBIN INCCOL FOPEN FCLOSE CLOSE WRITE RUN
syn keyword torvaxDirective contained TIME DATE ORG OUTPUT
syn match torvaxDirective "\<ERROR+" contained

" Keywords count only as the statement word: the first word after the label field, so that a
" label such as LOOP in the first column stays a label.
syn match torvaxStatement "\(^\S*\s\+\)\@<=[^ \t;]\+" contains=torvaxMnemonic,torvaxKestoMnemonic,torvaxDirective,torvaxMacroEscape

" Coprocessor registers and the predefined symbols.
syn match torvaxRegister "\<[rR]\(1[0-5]\|[0-9]\)\>"
syn keyword torvaxPredefined NARG _KELM _TORVAX _DATE _DAY _MONTH _YEAR

" Labels in column 1; local labels begin with ".".
syn match torvaxLabel "^[A-Za-z_{|}~][A-Za-z0-9_.`\\]*"
syn match torvaxLocalLabel "^\.[A-Za-z0-9_.`\\]*"
syn match torvaxLocalLabel "\(\w\|\.\)\@<!\.[A-Za-z_][A-Za-z0-9_.]*"

" Numbers: $hex, %binary, hex with an H suffix, binary with a B suffix, decimal.
syn match torvaxNumber "\$\x\+[hH]\="
syn match torvaxNumber "%[01]\+[bB]\="
syn match torvaxNumber "\<\d\x*[hH]\>"
syn match torvaxNumber "\<[01]\+[bB]\>"
syn match torvaxNumber "\<\d\+\>"

" Strings and character constants; no escapes inside them.
syn region torvaxString start=+"+ end=+"+ end=+$+ contains=torvaxFormat,torvaxMacroEscape
syn region torvaxString start=+'+ end=+'+ end=+$+ contains=torvaxFormat,torvaxMacroEscape
" Formatted-output commands inside PRINTF, DEFERROR, DEFEND, RUN and STRING texts.
syn match torvaxFormat "%\(\[\d\+\]\)\=\([ibw][a-z]\=\|[a-zA-Z%$]\)" contained

" Macro escapes: \1..\9, \A..\Z, \0, \@, \$name, \\; named parameters {name}.
syn match torvaxMacroEscape "\\[0-9A-Za-z@\\]"
syn match torvaxMacroEscape "\\\$[A-Za-z0-9_]\+"
syn match torvaxMacroEscape "{[^}{ \t]\+}"

" Comments: ";" anywhere, "*" in column 1.
syn match torvaxComment ";.*$" contains=@Spell
syn match torvaxComment "^\*.*$" contains=@Spell

hi def link torvaxMnemonic Statement
hi def link torvaxKestoMnemonic Statement
hi def link torvaxDirective PreProc
hi def link torvaxRegister Identifier
hi def link torvaxPredefined Constant
hi def link torvaxLabel Label
hi def link torvaxLocalLabel Label
hi def link torvaxNumber Number
hi def link torvaxString String
hi def link torvaxFormat Special
hi def link torvaxMacroEscape Special
hi def link torvaxComment Comment

let b:current_syntax = "torvax"
