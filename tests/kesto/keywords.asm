; KESTO mode's words: the directives it reaches, the 65816 words it keeps, and what it refuses.
        KESTO ON
        ORG $8000,0
        DB 1,2
        DW $1234
VAL     EQU 7
        ADD #VAL                ; BYTES: 3E 57
SETV    = 4
        ADD SETV                ; BYTES: 54
        IF VAL=7
        NOP                     ; BYTES: 01
        ELSEIF
        STOP
        ENDC
        IFD VAL
        CACHE                   ; BYTES: 02
        ENDC
        DEX                     ; BYTES: CA
        DEY                     ; BYTES: 88
        REP #$30                ; BYTES: C2 30
        PUBLIC VAL              ; ERROR: Unknown instruction
        LDA #1                  ; ERROR: Unknown instruction
        INX                     ; ERROR: Unknown instruction
        SEP #$30                ; ERROR: Unknown instruction
        LONGA                   ; ERROR: Unknown instruction
        MEXIT                   ; ERROR: Unknown instruction
        COLOR                   ; ERROR: Unknown instruction
        * not a comment here    ; ERROR: Unknown instruction
        ?VAL
        CLOSE
        CLOSEX                  ; ERROR: Unknown instruction
        ADD R3;comment          ; ERROR: Unknown instruction
        NOP;comment             ; ERROR: Unknown instruction
        ; a comment
; Mnemonics that are also 65816 mnemonics are the coprocessor's here
        INC R1                  ; BYTES: D1
        DEC R1                  ; BYTES: E1
        LSR                     ; BYTES: 03
        ROL                     ; BYTES: 04
        ROR                     ; BYTES: 97
        NOP                     ; BYTES: 01
        BNE *                   ; BYTES: 08 FE
        AND R1                  ; BYTES: 71
        ADC R1                  ; BYTES: 3D 51
        SBC R1                  ; BYTES: 3D 61
        CMP R1                  ; BYTES: 3F 61
        JMP R8                  ; BYTES: 98
; Back to 65816 mode and again
        KESTO OFF
        INX                     ; BYTES: E8
        LSR A                   ; BYTES: 4A
        NOP                     ; BYTES: EA
        ADD R1                  ; ERROR: Unknown instruction
        kesto on
        ADD R1                  ; BYTES: 51
        KESTO MAYBE             ; ERROR: Bad parameter specified
        ADD R2                  ; BYTES: 52
