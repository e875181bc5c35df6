; Relative branches, BRL and PER: displacements, their limits and banks.
        ORG $8000,0
        EXTERN ext
        BRA *                   ; BYTES: 80 FE
        BRA *+2                 ; BYTES: 80 00
        BCC *+129               ; BYTES: 90 7F
        BCS *+130               ; ERROR: Jump too big
        BEQ *-126               ; BYTES: F0 80
        BMI *-127               ; ERROR: Jump too big
        BNE *                   ; BYTES: D0 FE
        BPL *                   ; BYTES: 10 FE
        BVC *                   ; BYTES: 50 FE
        BVS *                   ; BYTES: 70 FE
        BRA $18000              ; ERROR: Jump too big
        BRA ext                 ; ERROR: Illegal EXTERN use
        BRL ext                 ; ERROR: Illegal EXTERN use
        PER ext                 ; ERROR: Illegal EXTERN use
        BRA                     ; ERROR: Missing expression
; Nothing after the target is examined
        BRA *+2,X               ; BYTES: 80 00
        BNE *+4:x               ; BYTES: D0 02
        BEQ fwd,X               ; BYTES: F0 00
fwd     PER *+3]                ; BYTES: 62 00 00
        BRL *+3 junk            ; BYTES: 82 00 00
        BRA.N *                 ; BYTES: 80 FE
        BRA.L *                 ; ERROR: No such effective address or syntax error
        BRA.Q *                 ; ERROR: Bad size Must be L,W,D,N
        BRAX *                  ; ERROR: Unknown instruction
        BRL *                   ; BYTES: 82 FD FF
        BRL *+3                 ; BYTES: 82 00 00
        BRL $FFFF               ; BYTES: 82 D8 7F
        BRL $0000               ; BYTES: 82 D6 7F
        BRL $18000              ; ERROR: Jump too big
        BRL $10000              ; ERROR: Jump too big
        PER *+3                 ; BYTES: 62 00 00
        PER $9000               ; BYTES: 62 D0 0F
; Forward targets that turn out too far or in another bank
        BRA far                 ; BYTES: 80 00 ERROR: Jump too big
        BNE farther             ; BYTES: D0 00 ERROR: Jump too big
        JMP otherbank           ; BYTES: 4C 00 00 ERROR: JMP/JSR to a different bank
        JSR otherbank           ; BYTES: 20 00 00 ERROR: JMP/JSR to a different bank
        JMP (otherbank,X)       ; BYTES: 7C 00 00
        BRL otherbank           ; BYTES: 82 00 00 ERROR: Jump too big
        LDA never               ; BYTES: AD 00 00 ERROR: Can't find symbol "NEVER"
        LDA #big                ; BYTES: A9 00 ERROR: Bad byte size
        LDA (big)               ; BYTES: B2 00 ERROR: Bad byte size
        NOP                     ; BYTES: EA
        JMP $18000              ; ERROR: JMP/JSR to a different bank
        JSR $18000              ; ERROR: JMP/JSR to a different bank
        JMP.L $18000            ; BYTES: 5C 00 80 01
        JMP.W $1234             ; ERROR: No such effective address or syntax error
        JMP.D $12               ; ERROR: No such effective address or syntax error
        JMP.N $1234             ; ERROR: No such effective address or syntax error
        JSR.W $1234             ; ERROR: No such effective address or syntax error
        JSR.D $12               ; ERROR: No such effective address or syntax error
        JSR.N $1234             ; BYTES: 20 34 12
        JMP $12                 ; BYTES: 4C 12 00
        JMP $1234,X             ; ERROR: No such effective address or syntax error
; A long displacement within the bank
        ORG $0100,$1000
        BRL *+40003             ; BYTES: 82 40 9C
        BRL *+$FEFD             ; ERROR: Jump too big
        BRL *+$FEFC             ; BYTES: 82 F9 FE
far     EQU *+200
farther EQU $18000
otherbank EQU $12345
big     EQU 300
