; Values defined further on: placeholders now, patched after the pass.  (No line of this file
; is in error, so each line's bytes are compared as the linkable file holds them.)
        KESTO ON
        ORG $8000,0
        ADD #FOUR               ; BYTES: 3E 54
        ADC #FOUR               ; BYTES: 3F 54
        SUB #FOUR               ; BYTES: 3E 64
        AND #FOUR               ; BYTES: 3E 74
        BIC #FOUR               ; BYTES: 3F 74
        OR #FOUR                ; BYTES: 3E C4
        XOR #FOUR               ; BYTES: 3F C4
        MULT #ZERO              ; BYTES: 3E 80
        UMULT #FIFTEEN          ; BYTES: 3F 8F
        ADD R4,R4,#FOUR         ; BYTES: 24 3E 54
        XOR R7,R0,#FOUR         ; BYTES: 17 3F C4
        IBT R1,#MINUS           ; BYTES: A1 80
        IBT R2,#FOUR+123        ; BYTES: A2 7F
        IWT R1,#WORD            ; BYTES: F1 34 12
        LEA R1,WORD             ; BYTES: F1 34 12
        LM R3,[WORD]            ; BYTES: 3D F3 34 12
        SM [WORD],R3            ; BYTES: 3E F3 34 12
        LMS R2,[SHORT]          ; BYTES: 3D A2 FF
        SMS [SHORT],R2          ; BYTES: 3E A2 FF
        ADD R1,R2,[SHORT]       ; BYTES: 3D A0 FF B2 11 50
        ADD R1,R2,[SHORT:R5]    ; BYTES: 3D A5 FF B2 11 55
; MOVE with a constant not known yet takes IWT, so every 16-bit value loads exactly
        MOVE R1,#TWOHUNDRED     ; BYTES: F1 C8 00
        MOVE R1,#MINUS          ; BYTES: F1 80 FF
        MOVE R1,#FOUR           ; BYTES: F1 04 00
        MOVE R1,#WORD           ; BYTES: F1 34 12
; MOVE with an address not known yet takes the long form
        MOVE R1,[SHORT]         ; BYTES: 3D F1 FE 01
        MOVE [SHORT],R2         ; BYTES: 3E F2 FE 01
        MOVE R1,[WORD]          ; BYTES: 3D F1 34 12
; Branches forward and back over the patched ones
BACK    BRA AHEAD               ; BYTES: 05 02
        BEQ BACK                ; BYTES: 09 FC
AHEAD   BNE BACK                ; BYTES: 08 FA
        BRA FAR                 ; BYTES: 05 7F
        DS 127
FAR     STOP                    ; BYTES: 00
FOUR    EQU 4
ZERO    EQU 0
FIFTEEN EQU 15
MINUS   EQU -128
TWOHUNDRED EQU 200
WORD    EQU $1234
SHORT   EQU $1FE
