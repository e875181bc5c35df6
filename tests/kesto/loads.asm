; Pointer, load-immediate and memory instructions, LINK, and the branches.
        KESTO ON
        ORG $8000,0
; Through a pointer register R0 to R11
        LDW [R0]                ; BYTES: 40
        LDW [R1]                ; BYTES: 41
        LDW [R2]                ; BYTES: 42
        LDW [R3]                ; BYTES: 43
        LDW [R4]                ; BYTES: 44
        LDW [R5]                ; BYTES: 45
        LDW [R6]                ; BYTES: 46
        LDW [R7]                ; BYTES: 47
        LDW [R8]                ; BYTES: 48
        LDW [R9]                ; BYTES: 49
        LDW [R10]               ; BYTES: 4A
        LDW [R11]               ; BYTES: 4B
        LDW [R12]               ; ERROR: Bad Kesto register
        LDW [R13]               ; ERROR: Bad Kesto register
        LDW [R14]               ; ERROR: Bad Kesto register
        LDW [R15]               ; ERROR: Bad Kesto register
        LDW R3                  ; ERROR: [ expected
        LDW [R3                 ; ERROR: ] expected
        LDW [R3]X               ; ERROR: Unknown instruction
        LDB [R0]                ; BYTES: 3D 40
        LDB [R1]                ; BYTES: 3D 41
        LDB [R2]                ; BYTES: 3D 42
        LDB [R3]                ; BYTES: 3D 43
        LDB [R4]                ; BYTES: 3D 44
        LDB [R5]                ; BYTES: 3D 45
        LDB [R6]                ; BYTES: 3D 46
        LDB [R7]                ; BYTES: 3D 47
        LDB [R8]                ; BYTES: 3D 48
        LDB [R9]                ; BYTES: 3D 49
        LDB [R10]               ; BYTES: 3D 4A
        LDB [R11]               ; BYTES: 3D 4B
        LDB [R12]               ; ERROR: Bad Kesto register
        LDB [R13]               ; ERROR: Bad Kesto register
        LDB [R14]               ; ERROR: Bad Kesto register
        LDB [R15]               ; ERROR: Bad Kesto register
        LDB R3                  ; ERROR: [ expected
        LDB [R3                 ; ERROR: ] expected
        LDB [R3]X               ; ERROR: Unknown instruction
        STW [R0]                ; BYTES: 30
        STW [R1]                ; BYTES: 31
        STW [R2]                ; BYTES: 32
        STW [R3]                ; BYTES: 33
        STW [R4]                ; BYTES: 34
        STW [R5]                ; BYTES: 35
        STW [R6]                ; BYTES: 36
        STW [R7]                ; BYTES: 37
        STW [R8]                ; BYTES: 38
        STW [R9]                ; BYTES: 39
        STW [R10]               ; BYTES: 3A
        STW [R11]               ; BYTES: 3B
        STW [R12]               ; ERROR: Bad Kesto register
        STW [R13]               ; ERROR: Bad Kesto register
        STW [R14]               ; ERROR: Bad Kesto register
        STW [R15]               ; ERROR: Bad Kesto register
        STW R3                  ; ERROR: [ expected
        STW [R3                 ; ERROR: ] expected
        STW [R3]X               ; ERROR: Unknown instruction
        STB [R0]                ; BYTES: 3D 30
        STB [R1]                ; BYTES: 3D 31
        STB [R2]                ; BYTES: 3D 32
        STB [R3]                ; BYTES: 3D 33
        STB [R4]                ; BYTES: 3D 34
        STB [R5]                ; BYTES: 3D 35
        STB [R6]                ; BYTES: 3D 36
        STB [R7]                ; BYTES: 3D 37
        STB [R8]                ; BYTES: 3D 38
        STB [R9]                ; BYTES: 3D 39
        STB [R10]               ; BYTES: 3D 3A
        STB [R11]               ; BYTES: 3D 3B
        STB [R12]               ; ERROR: Bad Kesto register
        STB [R13]               ; ERROR: Bad Kesto register
        STB [R14]               ; ERROR: Bad Kesto register
        STB [R15]               ; ERROR: Bad Kesto register
        STB R3                  ; ERROR: [ expected
        STB [R3                 ; ERROR: ] expected
        STB [R3]X               ; ERROR: Unknown instruction
; IBT, IWT and LEA: every register, the value ranges
        IBT R0,#1               ; BYTES: A0 01
        IWT R0,#$1234           ; BYTES: F0 34 12
        LEA R0,$1234            ; BYTES: F0 34 12
        IBT R1,#1               ; BYTES: A1 01
        IWT R1,#$1234           ; BYTES: F1 34 12
        LEA R1,$1234            ; BYTES: F1 34 12
        IBT R2,#1               ; BYTES: A2 01
        IWT R2,#$1234           ; BYTES: F2 34 12
        LEA R2,$1234            ; BYTES: F2 34 12
        IBT R3,#1               ; BYTES: A3 01
        IWT R3,#$1234           ; BYTES: F3 34 12
        LEA R3,$1234            ; BYTES: F3 34 12
        IBT R4,#1               ; BYTES: A4 01
        IWT R4,#$1234           ; BYTES: F4 34 12
        LEA R4,$1234            ; BYTES: F4 34 12
        IBT R5,#1               ; BYTES: A5 01
        IWT R5,#$1234           ; BYTES: F5 34 12
        LEA R5,$1234            ; BYTES: F5 34 12
        IBT R6,#1               ; BYTES: A6 01
        IWT R6,#$1234           ; BYTES: F6 34 12
        LEA R6,$1234            ; BYTES: F6 34 12
        IBT R7,#1               ; BYTES: A7 01
        IWT R7,#$1234           ; BYTES: F7 34 12
        LEA R7,$1234            ; BYTES: F7 34 12
        IBT R8,#1               ; BYTES: A8 01
        IWT R8,#$1234           ; BYTES: F8 34 12
        LEA R8,$1234            ; BYTES: F8 34 12
        IBT R9,#1               ; BYTES: A9 01
        IWT R9,#$1234           ; BYTES: F9 34 12
        LEA R9,$1234            ; BYTES: F9 34 12
        IBT R10,#1              ; BYTES: AA 01
        IWT R10,#$1234          ; BYTES: FA 34 12
        LEA R10,$1234           ; BYTES: FA 34 12
        IBT R11,#1              ; BYTES: AB 01
        IWT R11,#$1234          ; BYTES: FB 34 12
        LEA R11,$1234           ; BYTES: FB 34 12
        IBT R12,#1              ; BYTES: AC 01
        IWT R12,#$1234          ; BYTES: FC 34 12
        LEA R12,$1234           ; BYTES: FC 34 12
        IBT R13,#1              ; BYTES: AD 01
        IWT R13,#$1234          ; BYTES: FD 34 12
        LEA R13,$1234           ; BYTES: FD 34 12
        IBT R14,#1              ; BYTES: AE 01
        IWT R14,#$1234          ; BYTES: FE 34 12
        LEA R14,$1234           ; BYTES: FE 34 12
        IBT R15,#1              ; BYTES: AF 01
        IWT R15,#$1234          ; BYTES: FF 34 12
        LEA R15,$1234           ; BYTES: FF 34 12
        IBT R1,#-1              ; BYTES: A1 FF
        IBT R1,#127             ; BYTES: A1 7F
        IBT R1,#-128            ; BYTES: A1 80
        IBT R1,#128             ; ERROR: Bad Kesto value
        IBT R1,#-129            ; ERROR: Bad Kesto value
        IBT R1,#$FF             ; ERROR: Bad Kesto value
        IBT R1,5                ; ERROR: Bad Kesto value
        IBT R1 #5               ; ERROR: Bad seperator
        IBT R1,#5X              ; ERROR: Illegal operator in expression
        IBT R16,#5              ; ERROR: Bad Kesto register
        IWT R1,#-2              ; BYTES: F1 FE FF
        IWT R1,#$FFFF           ; BYTES: F1 FF FF
        IWT R1,#$FFFF0000       ; BYTES: F1 00 00
        IWT R1,#$10000          ; ERROR: Bad Kesto value
        IWT R1,$10              ; ERROR: Bad Kesto value
        IWT R1;#1               ; ERROR: Bad Kesto register
        IWT R2;#1               ; ERROR: Bad seperator
        LEA R1,-2               ; BYTES: F1 FE FF
        LEA R1,$12345           ; ERROR: Bad Kesto value
        LEA R1,#5               ; ERROR: Illegal base in expression
        LEA R1,$10 ; comment    ; BYTES: F1 10 00
        LEA R1,$10,             ; ERROR: Unknown instruction
; LM and SM: a 16-bit address
        LM R3,[$1234]           ; BYTES: 3D F3 34 12
        SM [$1234],R3           ; BYTES: 3E F3 34 12
        LM R0,[0]               ; BYTES: 3D F0 00 00
        LM R15,[$FFFF]          ; BYTES: 3D FF FF FF
        SM [$FFFF],R15          ; BYTES: 3E FF FF FF
        LM R1,[-1]              ; BYTES: 3D F1 FF FF
        LM R1,[$10000]          ; ERROR: Bad Kesto value
        SM [$701234],R1         ; ERROR: Bad Kesto value
        LM R1,[$701234&$FFFF]   ; BYTES: 3D F1 34 12
        LM R1,[$41]             ; BYTES: 3D F1 41 00
        LM R1 [$10]             ; ERROR: Bad seperator
        LM R1,$10               ; ERROR: [ expected
        LM R1,[$10              ; ERROR: ] expected
        SM $10,R1               ; ERROR: [ expected
        SM [$10,R1              ; ERROR: ] expected
        SM [$10] R1             ; ERROR: Bad seperator
        SM [$10],R16            ; ERROR: Bad Kesto register
        LM R1,[$10]X            ; ERROR: Unknown instruction
; LMS and SMS: a short address, even, 0 to 511
        LMS R2,[$40]            ; BYTES: 3D A2 20
        SMS [$1FE],R2           ; BYTES: 3E A2 FF
        LMS R15,[0]             ; BYTES: 3D AF 00
        SMS [2],R0              ; BYTES: 3E A0 01
        LMS R2,[$41]            ; ERROR: LMS/SMS on odd boundary
        SMS [$41],R2            ; ERROR: LMS/SMS on odd boundary
        LMS R2,[$200]           ; ERROR: Bad Kesto value
        SMS [$200],R2           ; ERROR: Bad Kesto value
        LMS R2,[-2]             ; ERROR: Bad Kesto value
        LMS R2,[$10040]         ; BYTES: 3D A2 20
        LMS R2 [$40]            ; ERROR: Bad seperator
        LMS R2,$40              ; ERROR: [ expected
        LMS R2,[$40             ; ERROR: ] expected
        SMS $40,R2              ; ERROR: [ expected
        SMS [$40,R2             ; ERROR: ] expected
        SMS [$40]R2             ; ERROR: Bad seperator
        SMS [$40],R2,           ; ERROR: Unknown instruction
; LINK: a literal digit 1 to 4
        LINK #1                 ; BYTES: 91
        LINK #2                 ; BYTES: 92
        LINK #3                 ; BYTES: 93
        LINK #4                 ; BYTES: 94
        link #4 ; back          ; BYTES: 94
        LINK #5                 ; ERROR: Unknown instruction
        LINK #0                 ; ERROR: Unknown instruction
        LINK #1+1               ; ERROR: Unknown instruction
        LINK 4                  ; ERROR: Bad Kesto value
; Branches: a displacement from the end of the instruction
        BRA *                   ; BYTES: 05 FE
        BGE *                   ; BYTES: 06 FE
        BLT *                   ; BYTES: 07 FE
        BNE *                   ; BYTES: 08 FE
        BEQ *                   ; BYTES: 09 FE
        BPL *                   ; BYTES: 0A FE
        BMI *                   ; BYTES: 0B FE
        BCC *                   ; BYTES: 0C FE
        BCS *                   ; BYTES: 0D FE
        BVC *                   ; BYTES: 0E FE
        BVS *                   ; BYTES: 0F FE
        BRA *+2                 ; BYTES: 05 00
        BRA *+129               ; BYTES: 05 7F
        BRA *+130               ; ERROR: Jump too big
        BRA *-126               ; BYTES: 05 80
        BRA *-127               ; ERROR: Jump too big
        BRA $18000              ; ERROR: Jump too big
        BRA * anything after    ; BYTES: 05 FE
        BRA                     ; ERROR: Missing expression
        BRA*                    ; BYTES: 05 FE
        BNE*+2                  ; BYTES: 08 00
BACK    NOP                     ; BYTES: 01
.back   NOP                     ; BYTES: 01
        BEQ.back                ; BYTES: 09 FD
        BNEBACK                 ; BYTES: 08 FA
        bra *                   ; BYTES: 05 FE
