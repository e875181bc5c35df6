; Expressions of one operand, of one operator between two, and longer ones, with names known,
; not known yet and EXTERN in each place (the bytes checked are those of the linkable file).
        ORG $8000,0
        EXTERN ext
C       EQU $10
        PEA C                   ; BYTES: F4 10 00
        PEA C*2                 ; BYTES: F4 20 00
        PEA 3+C                 ; BYTES: F4 13 00
        PEA C&$F                ; BYTES: F4 00 00
        PEA $10-1               ; BYTES: F4 0F 00
        PEA 10+0FH              ; BYTES: F4 19 00
        PEA %11!4               ; BYTES: F4 07 00
        PEA C+later             ; BYTES: F4 22 00
        PEA later+C             ; BYTES: F4 22 00
        PEA C+ext               ; BYTES: F4 00 00
        PEA ext+C               ; BYTES: F4 00 00
        PEA C+C+C               ; BYTES: F4 30 00
        PEA C*2+1               ; BYTES: F4 21 00
        PEA C+C*2               ; BYTES: F4 30 00
        PEA (C+1)&$7FFF         ; BYTES: F4 11 00
        PEA C+-1                ; BYTES: F4 0F 00
        PEA C-<$1234            ; BYTES: F4 DC FF
        PEA C<<2                ; BYTES: F4 40 00
        PEA C>>1                ; BYTES: F4 08 00
        PEA 1<<C*3>>16           ; BYTES: F4 00 00
        PEA C+.loc              ; BYTES: F4 15 00
        PEA .loc+1              ; BYTES: F4 06 00
.loc    EQU 5
        PEA C+.loc              ; BYTES: F4 15 00
        LDA #C+1                ; BYTES: A9 11
        LDA C+1,X               ; BYTES: B5 11
        LDA later+1             ; BYTES: AD 13 00
        LDA C+later             ; BYTES: AD 22 00
        LDA (C+1),Y             ; BYTES: B1 11
        LDA (C)+1               ; BYTES: B2 11
        LDA ($20),Y             ; BYTES: B1 20
        LDA ($20H),Y            ; BYTES: B1 20
        LDA ($10)*2             ; BYTES: B2 20
        LDA ($20,X)             ; BYTES: A1 20
        PEA ($1234)             ; BYTES: F4 34 12
        PEA ($12)+1             ; BYTES: F4 13 00
        PEA ($12+later)         ; BYTES: F4 24 00
        PEA (C*2+1)&$FF         ; BYTES: F4 21 00
        PEA (later+1)&$FF       ; BYTES: F4 13 00
        PEA (C+1)&ext           ; BYTES: F4 00 00
        PEA (ext+1)&C           ; BYTES: F4 00 00
        LONGA
        AND #(C+1)&$7FFF        ; BYTES: 29 11 00
        SHORTA
later   EQU $12
