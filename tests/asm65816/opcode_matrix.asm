; Every filled cell of the 65816 opcode matrix: each mode's operand form on each table
; instruction, with its opcode and operand bytes.

        ORG $8000,0
; ADC
        ADC #$12                ; BYTES: 69 12
        ADC $1234               ; BYTES: 6D 34 12
        ADC $12                 ; BYTES: 65 12
        ADC $1234,X             ; BYTES: 7D 34 12
        ADC $1234,Y             ; BYTES: 79 34 12
        ADC $12,X               ; BYTES: 75 12
        ADC ($12)               ; BYTES: 72 12
        ADC ($12),Y             ; BYTES: 71 12
        ADC ($12,X)             ; BYTES: 61 12
        ADC $12,S               ; BYTES: 63 12
        ADC ($12,S),Y           ; BYTES: 73 12
        ADC.L $123456           ; BYTES: 6F 56 34 12
        ADC.L $123456,X         ; BYTES: 7F 56 34 12
        ADC [$12]               ; BYTES: 67 12
        ADC [$12],Y             ; BYTES: 77 12

; AND
        AND #$12                ; BYTES: 29 12
        AND $1234               ; BYTES: 2D 34 12
        AND $12                 ; BYTES: 25 12
        AND $1234,X             ; BYTES: 3D 34 12
        AND $1234,Y             ; BYTES: 39 34 12
        AND $12,X               ; BYTES: 35 12
        AND ($12)               ; BYTES: 32 12
        AND ($12),Y             ; BYTES: 31 12
        AND ($12,X)             ; BYTES: 21 12
        AND $12,S               ; BYTES: 23 12
        AND ($12,S),Y           ; BYTES: 33 12
        AND.L $123456           ; BYTES: 2F 56 34 12
        AND.L $123456,X         ; BYTES: 3F 56 34 12
        AND [$12]               ; BYTES: 27 12
        AND [$12],Y             ; BYTES: 37 12

; ASL
        ASL A                   ; BYTES: 0A
        ASL $1234               ; BYTES: 0E 34 12
        ASL $12                 ; BYTES: 06 12
        ASL $1234,X             ; BYTES: 1E 34 12
        ASL $12,X               ; BYTES: 16 12

; BIT
        BIT #$12                ; BYTES: 89 12
        BIT $1234               ; BYTES: 2C 34 12
        BIT $12                 ; BYTES: 24 12
        BIT $1234,X             ; BYTES: 3C 34 12
        BIT $12,X               ; BYTES: 34 12

; CMP
        CMP #$12                ; BYTES: C9 12
        CMP $1234               ; BYTES: CD 34 12
        CMP $12                 ; BYTES: C5 12
        CMP $1234,X             ; BYTES: DD 34 12
        CMP $1234,Y             ; BYTES: D9 34 12
        CMP $12,X               ; BYTES: D5 12
        CMP ($12)               ; BYTES: D2 12
        CMP ($12),Y             ; BYTES: D1 12
        CMP ($12,X)             ; BYTES: C1 12
        CMP $12,S               ; BYTES: C3 12
        CMP ($12,S),Y           ; BYTES: D3 12
        CMP.L $123456           ; BYTES: CF 56 34 12
        CMP.L $123456,X         ; BYTES: DF 56 34 12
        CMP [$12]               ; BYTES: C7 12
        CMP [$12],Y             ; BYTES: D7 12

; CPX
        CPX #$12                ; BYTES: E0 12
        CPX $1234               ; BYTES: EC 34 12
        CPX $12                 ; BYTES: E4 12

; CPY
        CPY #$12                ; BYTES: C0 12
        CPY $1234               ; BYTES: CC 34 12
        CPY $12                 ; BYTES: C4 12

; DEC
        DEC A                   ; BYTES: 3A
        DEC $1234               ; BYTES: CE 34 12
        DEC $12                 ; BYTES: C6 12
        DEC $1234,X             ; BYTES: DE 34 12
        DEC $12,X               ; BYTES: D6 12

; EOR
        EOR #$12                ; BYTES: 49 12
        EOR $1234               ; BYTES: 4D 34 12
        EOR $12                 ; BYTES: 45 12
        EOR $1234,X             ; BYTES: 5D 34 12
        EOR $1234,Y             ; BYTES: 59 34 12
        EOR $12,X               ; BYTES: 55 12
        EOR ($12)               ; BYTES: 52 12
        EOR ($12),Y             ; BYTES: 51 12
        EOR ($12,X)             ; BYTES: 41 12
        EOR $12,S               ; BYTES: 43 12
        EOR ($12,S),Y           ; BYTES: 53 12
        EOR.L $123456           ; BYTES: 4F 56 34 12
        EOR.L $123456,X         ; BYTES: 5F 56 34 12
        EOR [$12]               ; BYTES: 47 12
        EOR [$12],Y             ; BYTES: 57 12

; INC
        INC A                   ; BYTES: 1A
        INC $1234               ; BYTES: EE 34 12
        INC $12                 ; BYTES: E6 12
        INC $1234,X             ; BYTES: FE 34 12
        INC $12,X               ; BYTES: F6 12

; JMP
        JMP $1234               ; BYTES: 4C 34 12
        JMP $12                 ; BYTES: 4C 12 00
        JMP ($1234)             ; BYTES: 6C 34 12
        JMP ($12,X)             ; BYTES: 7C 12 00
        JMP ($1234,X)           ; BYTES: 7C 34 12
        JMP.L $123456           ; BYTES: 5C 56 34 12
        JMP [$1234]             ; BYTES: DC 34 12

; JSR
        JSR $1234               ; BYTES: 20 34 12
        JSR $12                 ; BYTES: 20 12 00
        JSR ($12,X)             ; BYTES: FC 12 00
        JSR ($1234,X)           ; BYTES: FC 34 12
        JSR.L $123456           ; BYTES: 22 56 34 12

; LDA
        LDA #$12                ; BYTES: A9 12
        LDA $1234               ; BYTES: AD 34 12
        LDA $12                 ; BYTES: A5 12
        LDA $1234,X             ; BYTES: BD 34 12
        LDA $1234,Y             ; BYTES: B9 34 12
        LDA $12,X               ; BYTES: B5 12
        LDA ($12)               ; BYTES: B2 12
        LDA ($12),Y             ; BYTES: B1 12
        LDA ($12,X)             ; BYTES: A1 12
        LDA $12,S               ; BYTES: A3 12
        LDA ($12,S),Y           ; BYTES: B3 12
        LDA.L $123456           ; BYTES: AF 56 34 12
        LDA.L $123456,X         ; BYTES: BF 56 34 12
        LDA [$12]               ; BYTES: A7 12
        LDA [$12],Y             ; BYTES: B7 12

; LDX
        LDX #$12                ; BYTES: A2 12
        LDX $1234               ; BYTES: AE 34 12
        LDX $12                 ; BYTES: A6 12
        LDX $1234,Y             ; BYTES: BE 34 12
        LDX $12,Y               ; BYTES: B6 12

; LDY
        LDY #$12                ; BYTES: A0 12
        LDY $1234               ; BYTES: AC 34 12
        LDY $12                 ; BYTES: A4 12
        LDY $1234,X             ; BYTES: BC 34 12
        LDY $12,X               ; BYTES: B4 12

; LSR
        LSR A                   ; BYTES: 4A
        LSR $1234               ; BYTES: 4E 34 12
        LSR $12                 ; BYTES: 46 12
        LSR $1234,X             ; BYTES: 5E 34 12
        LSR $12,X               ; BYTES: 56 12

; ORA
        ORA #$12                ; BYTES: 09 12
        ORA $1234               ; BYTES: 0D 34 12
        ORA $12                 ; BYTES: 05 12
        ORA $1234,X             ; BYTES: 1D 34 12
        ORA $1234,Y             ; BYTES: 19 34 12
        ORA $12,X               ; BYTES: 15 12
        ORA ($12)               ; BYTES: 12 12
        ORA ($12),Y             ; BYTES: 11 12
        ORA ($12,X)             ; BYTES: 01 12
        ORA $12,S               ; BYTES: 03 12
        ORA ($12,S),Y           ; BYTES: 13 12
        ORA.L $123456           ; BYTES: 0F 56 34 12
        ORA.L $123456,X         ; BYTES: 1F 56 34 12
        ORA [$12]               ; BYTES: 07 12
        ORA [$12],Y             ; BYTES: 17 12

; ROL
        ROL A                   ; BYTES: 2A
        ROL $1234               ; BYTES: 2E 34 12
        ROL $12                 ; BYTES: 26 12
        ROL $1234,X             ; BYTES: 3E 34 12
        ROL $12,X               ; BYTES: 36 12

; ROR
        ROR A                   ; BYTES: 6A
        ROR $1234               ; BYTES: 6E 34 12
        ROR $12                 ; BYTES: 66 12
        ROR $1234,X             ; BYTES: 7E 34 12
        ROR $12,X               ; BYTES: 76 12

; SBC
        SBC #$12                ; BYTES: E9 12
        SBC $1234               ; BYTES: ED 34 12
        SBC $12                 ; BYTES: E5 12
        SBC $1234,X             ; BYTES: FD 34 12
        SBC $1234,Y             ; BYTES: F9 34 12
        SBC $12,X               ; BYTES: F5 12
        SBC ($12)               ; BYTES: F2 12
        SBC ($12),Y             ; BYTES: F1 12
        SBC ($12,X)             ; BYTES: E1 12
        SBC $12,S               ; BYTES: E3 12
        SBC ($12,S),Y           ; BYTES: F3 12
        SBC.L $123456           ; BYTES: EF 56 34 12
        SBC.L $123456,X         ; BYTES: FF 56 34 12
        SBC [$12]               ; BYTES: E7 12
        SBC [$12],Y             ; BYTES: F7 12

; STA
        STA $1234               ; BYTES: 8D 34 12
        STA $12                 ; BYTES: 85 12
        STA $1234,X             ; BYTES: 9D 34 12
        STA $1234,Y             ; BYTES: 99 34 12
        STA $12,X               ; BYTES: 95 12
        STA ($12)               ; BYTES: 92 12
        STA ($12),Y             ; BYTES: 91 12
        STA ($12,X)             ; BYTES: 81 12
        STA $12,S               ; BYTES: 83 12
        STA ($12,S),Y           ; BYTES: 93 12
        STA.L $123456           ; BYTES: 8F 56 34 12
        STA.L $123456,X         ; BYTES: 9F 56 34 12
        STA [$12]               ; BYTES: 87 12
        STA [$12],Y             ; BYTES: 97 12

; STX
        STX $1234               ; BYTES: 8E 34 12
        STX $12                 ; BYTES: 86 12
        STX $12,Y               ; BYTES: 96 12

; STY
        STY $1234               ; BYTES: 8C 34 12
        STY $12                 ; BYTES: 84 12
        STY $12,X               ; BYTES: 94 12

; STZ
        STZ $1234               ; BYTES: 9C 34 12
        STZ $12                 ; BYTES: 64 12
        STZ $1234,X             ; BYTES: 9E 34 12
        STZ $12,X               ; BYTES: 74 12

; TSB
        TSB $1234               ; BYTES: 0C 34 12
        TSB $12                 ; BYTES: 04 12

; TRB
        TRB $1234               ; BYTES: 1C 34 12
        TRB $12                 ; BYTES: 14 12

; 16-bit immediates
        LONGA
        LONGI
        ADC #$1234              ; BYTES: 69 34 12
        AND #$1234              ; BYTES: 29 34 12
        BIT #$1234              ; BYTES: 89 34 12
        CMP #$1234              ; BYTES: C9 34 12
        CPX #$1234              ; BYTES: E0 34 12
        CPY #$1234              ; BYTES: C0 34 12
        EOR #$1234              ; BYTES: 49 34 12
        LDA #$1234              ; BYTES: A9 34 12
        LDX #$1234              ; BYTES: A2 34 12
        LDY #$1234              ; BYTES: A0 34 12
        ORA #$1234              ; BYTES: 09 34 12
        SBC #$1234              ; BYTES: E9 34 12
        SHORTA
        SHORTI
