; Names defined later and EXTERN names: placeholders now, values patched after the pass (the
; bytes checked here are those of the linkable file).
        ORG $8000,0
        EXTERN ext
        LDA later               ; BYTES: AD 12 00
        LDA later,X             ; BYTES: BD 12 00
        LDA later,Y             ; BYTES: B9 12 00
        LDA later,S             ; BYTES: A3 12
        LDA.D later             ; BYTES: A5 12
        LDA.D later,X           ; BYTES: B5 12
        LDX.D later,Y           ; BYTES: B6 12
        LDA.L later             ; BYTES: AF 12 00 00
        LDA.L far,X             ; BYTES: BF 56 34 12
        LDA.W later             ; BYTES: AD 12 00
        LDA #later              ; BYTES: A9 12
        LDA #minus              ; BYTES: A9 FF
        LDA (later)             ; BYTES: B2 12
        NOP                     ; BYTES: EA
        LDA (later),Y           ; BYTES: B1 12
        LDA (later,X)           ; BYTES: A1 12
        LDA (later,S),Y         ; BYTES: B3 12
        LDA [later]             ; BYTES: A7 12
        LDA [later],Y           ; BYTES: B7 12
        JMP (word)              ; BYTES: 6C 34 12
        JMP [$1234]             ; BYTES: DC 34 12
        JMP (word,X)            ; BYTES: 7C 34 12
        JMP (far,X)             ; BYTES: 7C 56 34
        JSR (word,X)            ; BYTES: FC 34 12
        JMP target              ; BYTES: 4C 40 81
        JSR target              ; BYTES: 20 40 81
        JMP.L far               ; BYTES: 5C 56 34 12
        JSR.L far               ; BYTES: 22 56 34 12
        JML far                 ; BYTES: 5C 56 34 12
        JSL far                 ; BYTES: 22 56 34 12
        JML [word]              ; BYTES: DC 34 12
        PEA word                ; BYTES: F4 34 12
        PEI (later)             ; BYTES: D4 12
        REP #later              ; BYTES: C2 12
        SEP #later              ; BYTES: E2 12
        LONGA
        LDA #word               ; BYTES: A9 34 12
        SHORTA
        LONGI
        LDX #word               ; BYTES: A2 34 12
        SHORTI
        BRA ahead               ; BYTES: 80 02
        BNE ahead               ; BYTES: D0 00
ahead   BEQ ahead               ; BYTES: F0 FE
        BRL target              ; BYTES: 82 D3 00
        PER target              ; BYTES: 62 D0 00
        BRL back                ; BYTES: 82 18 00
; EXTERN names: zeros here, the linker patches them
        LDA ext                 ; BYTES: AD 00 00
        LDA #ext                ; BYTES: A9 00
        LDA.L ext               ; BYTES: AF 00 00 00
        JMP ext                 ; BYTES: 4C 00 00
        JMP (ext,X)             ; BYTES: 7C 00 00
        JSL ext                 ; BYTES: 22 00 00 00
        PEA ext                 ; BYTES: F4 00 00
        LDA (ext),Y             ; BYTES: B1 00
back    NOP                     ; BYTES: EA
later   EQU $12
minus   EQU -1
word    EQU $1234
far     EQU $123456
        ORG $8140,$140
target  RTS                     ; BYTES: 60
        BRL back                ; BYTES: 82 47 FF
        BRA back2               ; BYTES: 80 7F
        DS 127
back2   BRA *-126               ; BYTES: 80 80
