; Register and immediate instructions: every register and immediate of every form, the
; highest and lowest registers, and registers written as EQUR and SET expressions.
        KESTO ON
        ORG $8000,0
; ADD
        ADD R0                  ; BYTES: 50
        ADD R1                  ; BYTES: 51
        ADD R2                  ; BYTES: 52
        ADD R3                  ; BYTES: 53
        ADD R4                  ; BYTES: 54
        ADD R5                  ; BYTES: 55
        ADD R6                  ; BYTES: 56
        ADD R7                  ; BYTES: 57
        ADD R8                  ; BYTES: 58
        ADD R9                  ; BYTES: 59
        ADD R10                 ; BYTES: 5A
        ADD R11                 ; BYTES: 5B
        ADD R12                 ; BYTES: 5C
        ADD R13                 ; BYTES: 5D
        ADD R14                 ; BYTES: 5E
        ADD R15                 ; BYTES: 5F
        ADD #0                  ; BYTES: 3E 50
        ADD #1                  ; BYTES: 3E 51
        ADD #2                  ; BYTES: 3E 52
        ADD #3                  ; BYTES: 3E 53
        ADD #4                  ; BYTES: 3E 54
        ADD #5                  ; BYTES: 3E 55
        ADD #6                  ; BYTES: 3E 56
        ADD #7                  ; BYTES: 3E 57
        ADD #8                  ; BYTES: 3E 58
        ADD #9                  ; BYTES: 3E 59
        ADD #10                 ; BYTES: 3E 5A
        ADD #11                 ; BYTES: 3E 5B
        ADD #12                 ; BYTES: 3E 5C
        ADD #13                 ; BYTES: 3E 5D
        ADD #14                 ; BYTES: 3E 5E
        ADD #15                 ; BYTES: 3E 5F
        ADD #16                 ; ERROR: Bad Kesto value
        ADD #-1                 ; ERROR: Bad Kesto value
        ADD #$8000              ; ERROR: Bad Kesto value
; ADC
        ADC R0                  ; BYTES: 3D 50
        ADC R1                  ; BYTES: 3D 51
        ADC R2                  ; BYTES: 3D 52
        ADC R3                  ; BYTES: 3D 53
        ADC R4                  ; BYTES: 3D 54
        ADC R5                  ; BYTES: 3D 55
        ADC R6                  ; BYTES: 3D 56
        ADC R7                  ; BYTES: 3D 57
        ADC R8                  ; BYTES: 3D 58
        ADC R9                  ; BYTES: 3D 59
        ADC R10                 ; BYTES: 3D 5A
        ADC R11                 ; BYTES: 3D 5B
        ADC R12                 ; BYTES: 3D 5C
        ADC R13                 ; BYTES: 3D 5D
        ADC R14                 ; BYTES: 3D 5E
        ADC R15                 ; BYTES: 3D 5F
        ADC #0                  ; BYTES: 3F 50
        ADC #1                  ; BYTES: 3F 51
        ADC #2                  ; BYTES: 3F 52
        ADC #3                  ; BYTES: 3F 53
        ADC #4                  ; BYTES: 3F 54
        ADC #5                  ; BYTES: 3F 55
        ADC #6                  ; BYTES: 3F 56
        ADC #7                  ; BYTES: 3F 57
        ADC #8                  ; BYTES: 3F 58
        ADC #9                  ; BYTES: 3F 59
        ADC #10                 ; BYTES: 3F 5A
        ADC #11                 ; BYTES: 3F 5B
        ADC #12                 ; BYTES: 3F 5C
        ADC #13                 ; BYTES: 3F 5D
        ADC #14                 ; BYTES: 3F 5E
        ADC #15                 ; BYTES: 3F 5F
        ADC #16                 ; ERROR: Bad Kesto value
        ADC #-1                 ; ERROR: Bad Kesto value
        ADC #$8000              ; ERROR: Bad Kesto value
; SUB
        SUB R0                  ; BYTES: 60
        SUB R1                  ; BYTES: 61
        SUB R2                  ; BYTES: 62
        SUB R3                  ; BYTES: 63
        SUB R4                  ; BYTES: 64
        SUB R5                  ; BYTES: 65
        SUB R6                  ; BYTES: 66
        SUB R7                  ; BYTES: 67
        SUB R8                  ; BYTES: 68
        SUB R9                  ; BYTES: 69
        SUB R10                 ; BYTES: 6A
        SUB R11                 ; BYTES: 6B
        SUB R12                 ; BYTES: 6C
        SUB R13                 ; BYTES: 6D
        SUB R14                 ; BYTES: 6E
        SUB R15                 ; BYTES: 6F
        SUB #0                  ; BYTES: 3E 60
        SUB #1                  ; BYTES: 3E 61
        SUB #2                  ; BYTES: 3E 62
        SUB #3                  ; BYTES: 3E 63
        SUB #4                  ; BYTES: 3E 64
        SUB #5                  ; BYTES: 3E 65
        SUB #6                  ; BYTES: 3E 66
        SUB #7                  ; BYTES: 3E 67
        SUB #8                  ; BYTES: 3E 68
        SUB #9                  ; BYTES: 3E 69
        SUB #10                 ; BYTES: 3E 6A
        SUB #11                 ; BYTES: 3E 6B
        SUB #12                 ; BYTES: 3E 6C
        SUB #13                 ; BYTES: 3E 6D
        SUB #14                 ; BYTES: 3E 6E
        SUB #15                 ; BYTES: 3E 6F
        SUB #16                 ; ERROR: Bad Kesto value
        SUB #-1                 ; ERROR: Bad Kesto value
        SUB #$8000              ; ERROR: Bad Kesto value
; SBC
        SBC R0                  ; BYTES: 3D 60
        SBC R1                  ; BYTES: 3D 61
        SBC R2                  ; BYTES: 3D 62
        SBC R3                  ; BYTES: 3D 63
        SBC R4                  ; BYTES: 3D 64
        SBC R5                  ; BYTES: 3D 65
        SBC R6                  ; BYTES: 3D 66
        SBC R7                  ; BYTES: 3D 67
        SBC R8                  ; BYTES: 3D 68
        SBC R9                  ; BYTES: 3D 69
        SBC R10                 ; BYTES: 3D 6A
        SBC R11                 ; BYTES: 3D 6B
        SBC R12                 ; BYTES: 3D 6C
        SBC R13                 ; BYTES: 3D 6D
        SBC R14                 ; BYTES: 3D 6E
        SBC R15                 ; BYTES: 3D 6F
        SBC #3                  ; ERROR: Bad Kesto register
; CMP
        CMP R0                  ; BYTES: 3F 60
        CMP R1                  ; BYTES: 3F 61
        CMP R2                  ; BYTES: 3F 62
        CMP R3                  ; BYTES: 3F 63
        CMP R4                  ; BYTES: 3F 64
        CMP R5                  ; BYTES: 3F 65
        CMP R6                  ; BYTES: 3F 66
        CMP R7                  ; BYTES: 3F 67
        CMP R8                  ; BYTES: 3F 68
        CMP R9                  ; BYTES: 3F 69
        CMP R10                 ; BYTES: 3F 6A
        CMP R11                 ; BYTES: 3F 6B
        CMP R12                 ; BYTES: 3F 6C
        CMP R13                 ; BYTES: 3F 6D
        CMP R14                 ; BYTES: 3F 6E
        CMP R15                 ; BYTES: 3F 6F
        CMP #3                  ; ERROR: Bad Kesto register
; AND
        AND R0                  ; ERROR: Bad Kesto register
        AND R1                  ; BYTES: 71
        AND R2                  ; BYTES: 72
        AND R3                  ; BYTES: 73
        AND R4                  ; BYTES: 74
        AND R5                  ; BYTES: 75
        AND R6                  ; BYTES: 76
        AND R7                  ; BYTES: 77
        AND R8                  ; BYTES: 78
        AND R9                  ; BYTES: 79
        AND R10                 ; BYTES: 7A
        AND R11                 ; BYTES: 7B
        AND R12                 ; BYTES: 7C
        AND R13                 ; BYTES: 7D
        AND R14                 ; BYTES: 7E
        AND R15                 ; BYTES: 7F
        AND #0                  ; ERROR: Bad Kesto value
        AND #1                  ; BYTES: 3E 71
        AND #2                  ; BYTES: 3E 72
        AND #3                  ; BYTES: 3E 73
        AND #4                  ; BYTES: 3E 74
        AND #5                  ; BYTES: 3E 75
        AND #6                  ; BYTES: 3E 76
        AND #7                  ; BYTES: 3E 77
        AND #8                  ; BYTES: 3E 78
        AND #9                  ; BYTES: 3E 79
        AND #10                 ; BYTES: 3E 7A
        AND #11                 ; BYTES: 3E 7B
        AND #12                 ; BYTES: 3E 7C
        AND #13                 ; BYTES: 3E 7D
        AND #14                 ; BYTES: 3E 7E
        AND #15                 ; BYTES: 3E 7F
        AND #16                 ; ERROR: Bad Kesto value
        AND #-1                 ; ERROR: Bad Kesto value
        AND #$8000              ; ERROR: Bad Kesto value
; BIC
        BIC R0                  ; ERROR: Bad Kesto register
        BIC R1                  ; BYTES: 3D 71
        BIC R2                  ; BYTES: 3D 72
        BIC R3                  ; BYTES: 3D 73
        BIC R4                  ; BYTES: 3D 74
        BIC R5                  ; BYTES: 3D 75
        BIC R6                  ; BYTES: 3D 76
        BIC R7                  ; BYTES: 3D 77
        BIC R8                  ; BYTES: 3D 78
        BIC R9                  ; BYTES: 3D 79
        BIC R10                 ; BYTES: 3D 7A
        BIC R11                 ; BYTES: 3D 7B
        BIC R12                 ; BYTES: 3D 7C
        BIC R13                 ; BYTES: 3D 7D
        BIC R14                 ; BYTES: 3D 7E
        BIC R15                 ; BYTES: 3D 7F
        BIC #0                  ; ERROR: Bad Kesto value
        BIC #1                  ; BYTES: 3F 71
        BIC #2                  ; BYTES: 3F 72
        BIC #3                  ; BYTES: 3F 73
        BIC #4                  ; BYTES: 3F 74
        BIC #5                  ; BYTES: 3F 75
        BIC #6                  ; BYTES: 3F 76
        BIC #7                  ; BYTES: 3F 77
        BIC #8                  ; BYTES: 3F 78
        BIC #9                  ; BYTES: 3F 79
        BIC #10                 ; BYTES: 3F 7A
        BIC #11                 ; BYTES: 3F 7B
        BIC #12                 ; BYTES: 3F 7C
        BIC #13                 ; BYTES: 3F 7D
        BIC #14                 ; BYTES: 3F 7E
        BIC #15                 ; BYTES: 3F 7F
        BIC #16                 ; ERROR: Bad Kesto value
        BIC #-1                 ; ERROR: Bad Kesto value
        BIC #$8000              ; ERROR: Bad Kesto value
; OR
        OR R0                   ; ERROR: Bad Kesto register
        OR R1                   ; BYTES: C1
        OR R2                   ; BYTES: C2
        OR R3                   ; BYTES: C3
        OR R4                   ; BYTES: C4
        OR R5                   ; BYTES: C5
        OR R6                   ; BYTES: C6
        OR R7                   ; BYTES: C7
        OR R8                   ; BYTES: C8
        OR R9                   ; BYTES: C9
        OR R10                  ; BYTES: CA
        OR R11                  ; BYTES: CB
        OR R12                  ; BYTES: CC
        OR R13                  ; BYTES: CD
        OR R14                  ; BYTES: CE
        OR R15                  ; BYTES: CF
        OR #0                   ; ERROR: Bad Kesto value
        OR #1                   ; BYTES: 3E C1
        OR #2                   ; BYTES: 3E C2
        OR #3                   ; BYTES: 3E C3
        OR #4                   ; BYTES: 3E C4
        OR #5                   ; BYTES: 3E C5
        OR #6                   ; BYTES: 3E C6
        OR #7                   ; BYTES: 3E C7
        OR #8                   ; BYTES: 3E C8
        OR #9                   ; BYTES: 3E C9
        OR #10                  ; BYTES: 3E CA
        OR #11                  ; BYTES: 3E CB
        OR #12                  ; BYTES: 3E CC
        OR #13                  ; BYTES: 3E CD
        OR #14                  ; BYTES: 3E CE
        OR #15                  ; BYTES: 3E CF
        OR #16                  ; ERROR: Bad Kesto value
        OR #-1                  ; ERROR: Bad Kesto value
        OR #$8000               ; ERROR: Bad Kesto value
; XOR
        XOR R0                  ; ERROR: Bad Kesto register
        XOR R1                  ; BYTES: 3D C1
        XOR R2                  ; BYTES: 3D C2
        XOR R3                  ; BYTES: 3D C3
        XOR R4                  ; BYTES: 3D C4
        XOR R5                  ; BYTES: 3D C5
        XOR R6                  ; BYTES: 3D C6
        XOR R7                  ; BYTES: 3D C7
        XOR R8                  ; BYTES: 3D C8
        XOR R9                  ; BYTES: 3D C9
        XOR R10                 ; BYTES: 3D CA
        XOR R11                 ; BYTES: 3D CB
        XOR R12                 ; BYTES: 3D CC
        XOR R13                 ; BYTES: 3D CD
        XOR R14                 ; BYTES: 3D CE
        XOR R15                 ; BYTES: 3D CF
        XOR #0                  ; ERROR: Bad Kesto value
        XOR #1                  ; BYTES: 3F C1
        XOR #2                  ; BYTES: 3F C2
        XOR #3                  ; BYTES: 3F C3
        XOR #4                  ; BYTES: 3F C4
        XOR #5                  ; BYTES: 3F C5
        XOR #6                  ; BYTES: 3F C6
        XOR #7                  ; BYTES: 3F C7
        XOR #8                  ; BYTES: 3F C8
        XOR #9                  ; BYTES: 3F C9
        XOR #10                 ; BYTES: 3F CA
        XOR #11                 ; BYTES: 3F CB
        XOR #12                 ; BYTES: 3F CC
        XOR #13                 ; BYTES: 3F CD
        XOR #14                 ; BYTES: 3F CE
        XOR #15                 ; BYTES: 3F CF
        XOR #16                 ; ERROR: Bad Kesto value
        XOR #-1                 ; ERROR: Bad Kesto value
        XOR #$8000              ; ERROR: Bad Kesto value
; MULT
        MULT R0                 ; BYTES: 80
        MULT R1                 ; BYTES: 81
        MULT R2                 ; BYTES: 82
        MULT R3                 ; BYTES: 83
        MULT R4                 ; BYTES: 84
        MULT R5                 ; BYTES: 85
        MULT R6                 ; BYTES: 86
        MULT R7                 ; BYTES: 87
        MULT R8                 ; BYTES: 88
        MULT R9                 ; BYTES: 89
        MULT R10                ; BYTES: 8A
        MULT R11                ; BYTES: 8B
        MULT R12                ; BYTES: 8C
        MULT R13                ; BYTES: 8D
        MULT R14                ; BYTES: 8E
        MULT R15                ; BYTES: 8F
        MULT #0                 ; BYTES: 3E 80
        MULT #1                 ; BYTES: 3E 81
        MULT #2                 ; BYTES: 3E 82
        MULT #3                 ; BYTES: 3E 83
        MULT #4                 ; BYTES: 3E 84
        MULT #5                 ; BYTES: 3E 85
        MULT #6                 ; BYTES: 3E 86
        MULT #7                 ; BYTES: 3E 87
        MULT #8                 ; BYTES: 3E 88
        MULT #9                 ; BYTES: 3E 89
        MULT #10                ; BYTES: 3E 8A
        MULT #11                ; BYTES: 3E 8B
        MULT #12                ; BYTES: 3E 8C
        MULT #13                ; BYTES: 3E 8D
        MULT #14                ; BYTES: 3E 8E
        MULT #15                ; BYTES: 3E 8F
        MULT #16                ; ERROR: Bad Kesto value
        MULT #-1                ; ERROR: Bad Kesto value
        MULT #$8000             ; ERROR: Bad Kesto value
; UMULT
        UMULT R0                ; BYTES: 3D 80
        UMULT R1                ; BYTES: 3D 81
        UMULT R2                ; BYTES: 3D 82
        UMULT R3                ; BYTES: 3D 83
        UMULT R4                ; BYTES: 3D 84
        UMULT R5                ; BYTES: 3D 85
        UMULT R6                ; BYTES: 3D 86
        UMULT R7                ; BYTES: 3D 87
        UMULT R8                ; BYTES: 3D 88
        UMULT R9                ; BYTES: 3D 89
        UMULT R10               ; BYTES: 3D 8A
        UMULT R11               ; BYTES: 3D 8B
        UMULT R12               ; BYTES: 3D 8C
        UMULT R13               ; BYTES: 3D 8D
        UMULT R14               ; BYTES: 3D 8E
        UMULT R15               ; BYTES: 3D 8F
        UMULT #0                ; BYTES: 3F 80
        UMULT #1                ; BYTES: 3F 81
        UMULT #2                ; BYTES: 3F 82
        UMULT #3                ; BYTES: 3F 83
        UMULT #4                ; BYTES: 3F 84
        UMULT #5                ; BYTES: 3F 85
        UMULT #6                ; BYTES: 3F 86
        UMULT #7                ; BYTES: 3F 87
        UMULT #8                ; BYTES: 3F 88
        UMULT #9                ; BYTES: 3F 89
        UMULT #10               ; BYTES: 3F 8A
        UMULT #11               ; BYTES: 3F 8B
        UMULT #12               ; BYTES: 3F 8C
        UMULT #13               ; BYTES: 3F 8D
        UMULT #14               ; BYTES: 3F 8E
        UMULT #15               ; BYTES: 3F 8F
        UMULT #16               ; ERROR: Bad Kesto value
        UMULT #-1               ; ERROR: Bad Kesto value
        UMULT #$8000            ; ERROR: Bad Kesto value
; TO
        TO R0                   ; BYTES: 10
        TO R1                   ; BYTES: 11
        TO R2                   ; BYTES: 12
        TO R3                   ; BYTES: 13
        TO R4                   ; BYTES: 14
        TO R5                   ; BYTES: 15
        TO R6                   ; BYTES: 16
        TO R7                   ; BYTES: 17
        TO R8                   ; BYTES: 18
        TO R9                   ; BYTES: 19
        TO R10                  ; BYTES: 1A
        TO R11                  ; BYTES: 1B
        TO R12                  ; BYTES: 1C
        TO R13                  ; BYTES: 1D
        TO R14                  ; BYTES: 1E
        TO R15                  ; BYTES: 1F
; WITH
        WITH R0                 ; BYTES: 20
        WITH R1                 ; BYTES: 21
        WITH R2                 ; BYTES: 22
        WITH R3                 ; BYTES: 23
        WITH R4                 ; BYTES: 24
        WITH R5                 ; BYTES: 25
        WITH R6                 ; BYTES: 26
        WITH R7                 ; BYTES: 27
        WITH R8                 ; BYTES: 28
        WITH R9                 ; BYTES: 29
        WITH R10                ; BYTES: 2A
        WITH R11                ; BYTES: 2B
        WITH R12                ; BYTES: 2C
        WITH R13                ; BYTES: 2D
        WITH R14                ; BYTES: 2E
        WITH R15                ; BYTES: 2F
; FROM
        FROM R0                 ; BYTES: B0
        FROM R1                 ; BYTES: B1
        FROM R2                 ; BYTES: B2
        FROM R3                 ; BYTES: B3
        FROM R4                 ; BYTES: B4
        FROM R5                 ; BYTES: B5
        FROM R6                 ; BYTES: B6
        FROM R7                 ; BYTES: B7
        FROM R8                 ; BYTES: B8
        FROM R9                 ; BYTES: B9
        FROM R10                ; BYTES: BA
        FROM R11                ; BYTES: BB
        FROM R12                ; BYTES: BC
        FROM R13                ; BYTES: BD
        FROM R14                ; BYTES: BE
        FROM R15                ; BYTES: BF
; INC
        INC R0                  ; BYTES: D0
        INC R1                  ; BYTES: D1
        INC R2                  ; BYTES: D2
        INC R3                  ; BYTES: D3
        INC R4                  ; BYTES: D4
        INC R5                  ; BYTES: D5
        INC R6                  ; BYTES: D6
        INC R7                  ; BYTES: D7
        INC R8                  ; BYTES: D8
        INC R9                  ; BYTES: D9
        INC R10                 ; BYTES: DA
        INC R11                 ; BYTES: DB
        INC R12                 ; BYTES: DC
        INC R13                 ; BYTES: DD
        INC R14                 ; BYTES: DE
        INC R15                 ; ERROR: Bad Kesto register
; DEC
        DEC R0                  ; BYTES: E0
        DEC R1                  ; BYTES: E1
        DEC R2                  ; BYTES: E2
        DEC R3                  ; BYTES: E3
        DEC R4                  ; BYTES: E4
        DEC R5                  ; BYTES: E5
        DEC R6                  ; BYTES: E6
        DEC R7                  ; BYTES: E7
        DEC R8                  ; BYTES: E8
        DEC R9                  ; BYTES: E9
        DEC R10                 ; BYTES: EA
        DEC R11                 ; BYTES: EB
        DEC R12                 ; BYTES: EC
        DEC R13                 ; BYTES: ED
        DEC R14                 ; BYTES: EE
        DEC R15                 ; ERROR: Bad Kesto register
; JMP
        JMP R0                  ; ERROR: Bad Kesto register
        JMP R1                  ; ERROR: Bad Kesto register
        JMP R2                  ; ERROR: Bad Kesto register
        JMP R3                  ; ERROR: Bad Kesto register
        JMP R4                  ; ERROR: Bad Kesto register
        JMP R5                  ; ERROR: Bad Kesto register
        JMP R6                  ; ERROR: Bad Kesto register
        JMP R7                  ; ERROR: Bad Kesto register
        JMP R8                  ; BYTES: 98
        JMP R9                  ; BYTES: 99
        JMP R10                 ; BYTES: 9A
        JMP R11                 ; BYTES: 9B
        JMP R12                 ; BYTES: 9C
        JMP R13                 ; BYTES: 9D
        JMP R14                 ; ERROR: Bad Kesto register
        JMP R15                 ; ERROR: Bad Kesto register
; LJMP
        LJMP R0                 ; ERROR: Bad Kesto register
        LJMP R1                 ; ERROR: Bad Kesto register
        LJMP R2                 ; ERROR: Bad Kesto register
        LJMP R3                 ; ERROR: Bad Kesto register
        LJMP R4                 ; ERROR: Bad Kesto register
        LJMP R5                 ; ERROR: Bad Kesto register
        LJMP R6                 ; ERROR: Bad Kesto register
        LJMP R7                 ; ERROR: Bad Kesto register
        LJMP R8                 ; BYTES: 3D 98
        LJMP R9                 ; BYTES: 3D 99
        LJMP R10                ; BYTES: 3D 9A
        LJMP R11                ; BYTES: 3D 9B
        LJMP R12                ; BYTES: 3D 9C
        LJMP R13                ; BYTES: 3D 9D
        LJMP R14                ; ERROR: Bad Kesto register
        LJMP R15                ; ERROR: Bad Kesto register
; Lower case register names; a register name followed by other text
        add r12                 ; BYTES: 5C
        Add r1                  ; BYTES: 51
        ADD R16                 ; ERROR: Bad Kesto register
        ADD R3X                 ; ERROR: Unknown instruction
        ADD R1X                 ; ERROR: Bad Kesto register
        INC R15                 ; ERROR: Bad Kesto register
        ADD R1,R2               ; ERROR: Unknown instruction
        ADD R1, R2, R3          ; ERROR: Unknown instruction
        ADD                     ; ERROR: Bad Kesto register
        ADD #                   ; ERROR: Missing expression
        ADD #3 ; a comment      ; BYTES: 3E 53
        ADD R3	comment         ; BYTES: 53
; Registers written as expressions of EQUR and SET names
PTR     EQUR 5
        ADD PTR                 ; BYTES: 55
        ADD PTR+1               ; BYTES: 56
        ADD PTR*3               ; BYTES: 5F
        ADD PTR*4               ; ERROR: Bad Kesto register
        INC PTR+9               ; BYTES: DE
        INC PTR+10              ; ERROR: Bad Kesto register
        JMP PTR                 ; ERROR: Bad Kesto register
        JMP PTR+3               ; BYTES: 98
        JMP PTR+8               ; BYTES: 9D
        JMP PTR+9               ; ERROR: Bad Kesto register
        LJMP PTR+8              ; BYTES: 3D 9D
        AND PTR-5               ; ERROR: Bad Kesto register
        AND PTR-4               ; BYTES: 71
        XOR PTR-5               ; ERROR: Bad Kesto register
        LDW [PTR+6]             ; BYTES: 4B
        LDW [PTR+7]             ; ERROR: Bad Kesto register
TWO     = 2
        FROM TWO                ; BYTES: B2
TWO     = 3
        FROM TWO                ; BYTES: B3
; A name that begins like a register is read as that register and what follows it
R2SET   = 2
        FROM R2SET              ; ERROR: Unknown instruction
WIDE    EQUR $105
        ADD WIDE                ; ERROR: Bad Kesto register
        ADD WIDE&$FF            ; BYTES: 55
        ADD PTR-6               ; ERROR: Bad Kesto register
PLAIN   EQU 3
        ADD PLAIN               ; ERROR: Bad Kesto register
        ADD 3                   ; ERROR: Bad Kesto register
        ADD PTR+LATER           ; ERROR: Bad Kesto register
        ADD NEVER               ; ERROR: Bad Kesto register
LATER   EQU 1
