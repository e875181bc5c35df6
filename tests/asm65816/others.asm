; Register widths, block moves, stack pushes, REP and SEP, long jumps and SETDBR.
        ORG $8000,0
; Widths: LONGA and LONGI make the immediates of their registers 16 bits wide
        LDA #LONGA              ; BYTES: A9 00
        LDA #$1234              ; ERROR: Bad byte size
        LONGA
        LDA #LONGA              ; BYTES: A9 FF FF
        LDX #LONGI              ; BYTES: A2 00
        LDA #$1234              ; BYTES: A9 34 12
        ADC #$1234              ; BYTES: 69 34 12
        AND #$1234              ; BYTES: 29 34 12
        BIT #$1234              ; BYTES: 89 34 12
        CMP #$1234              ; BYTES: C9 34 12
        EOR #$1234              ; BYTES: 49 34 12
        ORA #$1234              ; BYTES: 09 34 12
        SBC #$1234              ; BYTES: E9 34 12
        LDA #1                  ; BYTES: A9 01 00
        CPX #$1234              ; ERROR: Bad byte size
        LDX #1                  ; BYTES: A2 01
        LONGI
        LDX #LONGI              ; BYTES: A2 FF FF
        CPX #$1234              ; BYTES: E0 34 12
        CPY #$1234              ; BYTES: C0 34 12
        LDX #$1234              ; BYTES: A2 34 12
        LDY #$1234              ; BYTES: A0 34 12
        SHORTA
        LDA #LONGA              ; BYTES: A9 00
        LDA #$1234              ; ERROR: Bad byte size
        LDY #$1234              ; BYTES: A0 34 12
        SHORTI
        LDY #$1234              ; ERROR: Bad byte size
        LDX #LONGI              ; BYTES: A2 00
        longa
        LDA #1                  ; BYTES: A9 01 00
        shorta
        LONGA junk after it     ; BYTES:
        LDA #1                  ; BYTES: A9 01 00
        SHORTA
; REP and SEP change no width
        REP #$30                ; BYTES: C2 30
        LDA #1                  ; BYTES: A9 01
        SEP #$30                ; BYTES: E2 30
        REP #$FF                ; BYTES: C2 FF
        REP #$100               ; ERROR: Bad value specified
        REP #-1                 ; ERROR: Bad value specified
        REP $30                 ; ERROR: REP and SEP can only use immediate data
        SEP                     ; ERROR: REP and SEP can only use immediate data
        REP #                   ; ERROR: Missing expression
        REP.W #$30              ; ERROR: Extension specified in immediate EA mode
        REP.N #$30              ; BYTES: C2 30
        SEP #$30,X              ; ERROR: Extra characters at end of line
; Block moves: the bank bytes of two addresses, destination first
        MVN $7E0000 $7F0000     ; BYTES: 54 7E 7F
        MVN $7E1234,$7F5678     ; BYTES: 54 7E 7F
        MVP $7E0000, $7F0000    ; BYTES: 44 7E 7F
        MVP $010000  $020000    ; BYTES: 44 01 02
        MVN $7E0000             ; ERROR: Missing expression
        MVN $7E0000,            ; ERROR: Missing expression
        MVN $7E0000;$7F0000     ; ERROR: Bad seperator
        MVN later $7F0000       ; ERROR: Expression must evaluate
        MVN $7E0000 later       ; ERROR: Expression must evaluate
        MVN                     ; ERROR: Missing expression
; Stack pushes
        PEA $1234               ; BYTES: F4 34 12
        PEA #$1234              ; BYTES: F4 34 12
        PEA -1                  ; BYTES: F4 FF FF
        PEA $12345              ; ERROR: Bad word size
        PEA.W $1234             ; BYTES: F4 34 12
        PEA.L $1234             ; ERROR: No such effective address or syntax error
        PEA                     ; ERROR: Missing expression
        PEI ($12)               ; BYTES: D4 12
        PEI ($FF)               ; BYTES: D4 FF
        PEI ($100)              ; ERROR: Bad byte size
        PEI $12                 ; ERROR: No such effective address or syntax error
        PEI ($12),Y             ; ERROR: Extra characters at end of line
        PEI ($12                ; ERROR: No such effective address or syntax error
        PEI (1)+(2)             ; BYTES: D4 03
        PEI ($10)*2             ; BYTES: D4 20
        PEI ($10)*$10           ; ERROR: Bad byte size
        PEI.D ($12)             ; BYTES: D4 12
; Long jumps
        JML $123456             ; BYTES: 5C 56 34 12
        JSL $123456             ; BYTES: 22 56 34 12
        JML.L $123456           ; BYTES: 5C 56 34 12
        JSL.N $123456           ; BYTES: 22 56 34 12
        JML.W $123456           ; ERROR: No such effective address or syntax error
        JML [$1234]             ; BYTES: DC 34 12
        JMP.L [$1234]           ; BYTES: DC 34 12
        JML [$12345]            ; ERROR: Bad word size
        JML [$1234              ; ERROR: ] expected
        JSL [$1234]             ; ERROR: Illegal base in expression
        JML ($1234)             ; BYTES: 5C 34 12 00
        JML ($123456)           ; BYTES: 5C 56 34 12
        JSL ($123456)           ; BYTES: 22 56 34 12
        JMP.L ($123456)         ; BYTES: 5C 56 34 12
        JML ($12)+$120000       ; BYTES: 5C 12 00 12
        JML                     ; ERROR: Missing expression
        JML $123456,X           ; ERROR: Extra characters at end of line
        JMP.L $123456           ; BYTES: 5C 56 34 12
        jmp.l $123456           ; BYTES: 5C 56 34 12
        JSR.L $123456           ; BYTES: 22 56 34 12
; SETDBR
        SETDBR $7E              ; BYTES:
        SETDBR 0                ; BYTES:
        SETDBR 255              ; BYTES:
        SETDBR 256              ; ERROR: Invalid DBR defined
        SETDBR -1               ; ERROR: Invalid DBR defined
        SETDBR later            ; ERROR: Expression must evaluate
        SETDBR                  ; ERROR: Missing expression
; Keywords that begin like a mnemonic are not one
        LDAX $12                ; ERROR: Unknown instruction
        BRK $12                 ; BYTES: 00
        COP                     ; BYTES: 02
        COP.L                   ; ERROR: Unknown instruction
later   EQU $7E0000
