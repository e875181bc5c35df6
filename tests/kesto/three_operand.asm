; The three-operand form: the FROM, TO and WITH prefixes it generates (none for R0), and the
; memory operand through the temporary register.
        KESTO ON
        ORG $8000,0
        ADD R1,R2,R3            ; BYTES: B2 11 53
        ADD R4,R4,#2            ; BYTES: 24 3E 52
        ADD R0,R0,R5            ; BYTES: 55
        ADD R3,R3,R4            ; BYTES: 23 54
        SUB R0,R5,R6            ; BYTES: B5 66
        XOR R7,R0,#3            ; BYTES: 17 3F C3
        ADD R5,R0,R1            ; BYTES: 15 51
        ADD R15,R14,R13         ; BYTES: BE 1F 5D
        ADC R1,R2,R3            ; BYTES: B2 11 3D 53
        ADC R1,R2,#15           ; BYTES: B2 11 3F 5F
        SUB R1,R2,#4            ; BYTES: B2 11 3E 64
        SBC R1,R2,R3            ; BYTES: B2 11 3D 63
        AND R1,R2,R3            ; BYTES: B2 11 73
        AND R1,R2,#1            ; BYTES: B2 11 3E 71
        OR R1,R1,R9             ; BYTES: 21 C9
        OR R1,R1,#9             ; BYTES: 21 3E C9
        XOR R1,R2,R3            ; BYTES: B2 11 3D C3
; The instruction's own limits hold for its operand, also here
        AND R1,R2,R0            ; ERROR: Bad Kesto register
        BIC R1,R2,R3            ; ERROR: Unknown instruction
        OR R1,R2,R0             ; ERROR: Bad Kesto register
        XOR R1,R2,R0            ; ERROR: Bad Kesto register
        AND R1,R2,#0            ; ERROR: Bad Kesto value
        OR R1,R2,#0             ; ERROR: Bad Kesto value
        XOR R1,R2,#0            ; ERROR: Bad Kesto value
        ADD R1,R2,#16           ; ERROR: Bad Kesto value
        SBC R1,R2,#3            ; ERROR: Bad Kesto register
        CMP R1,R2,R3            ; ERROR: Unknown instruction
        MULT R1,R2,R3           ; ERROR: Unknown instruction
        ADD R1,R2,R16           ; ERROR: Bad Kesto register
        ADD R16,R2,R3           ; ERROR: Bad Kesto register
; A comma must follow Rd and Rs
        ADD R1X,R2,R3           ; ERROR: Bad Kesto register
        ADD R2X,R2,R3           ; ERROR: No such effective address or syntax error
        ADD R1,R2X,R3           ; ERROR: No such effective address or syntax error
        ADD R1,R2,R3X           ; ERROR: Unknown instruction
        ADD R1,R2,R3,           ; ERROR: Unknown instruction
; The memory operand: LMS of the temporary register, the prefixes, the instruction on it
        ADD R1,R2,[$40]         ; BYTES: 3D A0 20 B2 11 50
        ADD R1,R2,[$40:R5]      ; BYTES: 3D A5 20 B2 11 55
        ADD R1,R2,[$40:R1]      ; BYTES: 3D A1 20 B2 11 51
        ADD R1,R2,[$40:R12]     ; BYTES: 3D AC 20 B2 11 5C
        ADD R0,R0,[0]           ; BYTES: 3D A0 00 50
        ADD R3,R3,[$1FE:R3]     ; BYTES: 3D A3 FF 23 53
        ADC R1,R2,[$10:R4]      ; BYTES: 3D A4 08 B2 11 3D 54
        SBC R1,R2,[$10:R4]      ; BYTES: 3D A4 08 B2 11 3D 64
        AND R1,R2,[$10:R4]      ; BYTES: 3D A4 08 B2 11 74
        OR R1,R2,[$10:R4]       ; BYTES: 3D A4 08 B2 11 C4
        XOR R1,R2,[$10:R4]      ; BYTES: 3D A4 08 B2 11 3D C4
        SUB R1,R2,[$10:R15]     ; BYTES: 3D AF 08 B2 11 6F
; R0 as the temporary register of AND, OR and XOR would be MERGE or HIB
        AND R1,R2,[$10]         ; ERROR: Bad Kesto register
        OR R1,R2,[$10]          ; ERROR: Bad Kesto register
        XOR R1,R2,[$10]         ; ERROR: Bad Kesto register
        ADD R1,R2,[$41]         ; ERROR: LMS/SMS on odd boundary
        ADD R1,R2,[$200]        ; ERROR: Bad Kesto value
        ADD R1,R2,[-2]          ; ERROR: Bad Kesto value
        ADD R1,R2,[$10000]      ; BYTES: 3D A0 00 B2 11 50
        ADD R1,R2,[$40          ; ERROR: ] expected
        ADD R1,R2,[$40:R5       ; ERROR: ] expected
        ADD R1,R2,[$40:R16]     ; ERROR: Bad Kesto register
        ADD R1,R2,[$40]X        ; ERROR: Unknown instruction
        ADD R1,R2,[$40] ; note  ; BYTES: 3D A0 20 B2 11 50
PTR     EQUR 6
        ADD PTR,PTR,[$40:PTR]   ; BYTES: 3D A6 20 26 56
; Commas are counted up to the first separator only
        ADD R1,R2,R3;x,y        ; ERROR: Unknown instruction
        ADD R1,R2,R3 x,y        ; BYTES: B2 11 53
