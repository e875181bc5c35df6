; Every empty cell of the 65816 opcode matrix: the mode's operand form on an instruction
; that does not have the mode.

; ADC
        ADC A                   ; ERROR: No such effective address or syntax error
        ADC $12,Y               ; ERROR: No such effective address or syntax error
        ADC ($1234,X)           ; ERROR: No such effective address or syntax error
        ADC [$1234]             ; ERROR: No such effective address or syntax error

; AND
        AND A                   ; ERROR: No such effective address or syntax error
        AND $12,Y               ; ERROR: No such effective address or syntax error
        AND ($1234,X)           ; ERROR: No such effective address or syntax error
        AND [$1234]             ; ERROR: No such effective address or syntax error

; ASL
        ASL #$12                ; ERROR: No such effective address or syntax error
        ASL $1234,Y             ; ERROR: No such effective address or syntax error
        ASL $12,Y               ; ERROR: No such effective address or syntax error
        ASL ($12)               ; ERROR: No such effective address or syntax error
        ASL ($12),Y             ; ERROR: No such effective address or syntax error
        ASL ($12,X)             ; ERROR: No such effective address or syntax error
        ASL ($1234,X)           ; ERROR: No such effective address or syntax error
        ASL $12,S               ; ERROR: No such effective address or syntax error
        ASL ($12,S),Y           ; ERROR: No such effective address or syntax error
        ASL.L $123456           ; ERROR: No such effective address or syntax error
        ASL.L $123456,X         ; ERROR: No such effective address or syntax error
        ASL [$12]               ; ERROR: No such effective address or syntax error
        ASL [$12],Y             ; ERROR: No such effective address or syntax error
        ASL [$1234]             ; ERROR: No such effective address or syntax error

; BIT
        BIT A                   ; ERROR: No such effective address or syntax error
        BIT $1234,Y             ; ERROR: No such effective address or syntax error
        BIT $12,Y               ; ERROR: No such effective address or syntax error
        BIT ($12)               ; ERROR: No such effective address or syntax error
        BIT ($12),Y             ; ERROR: No such effective address or syntax error
        BIT ($12,X)             ; ERROR: No such effective address or syntax error
        BIT ($1234,X)           ; ERROR: No such effective address or syntax error
        BIT $12,S               ; ERROR: No such effective address or syntax error
        BIT ($12,S),Y           ; ERROR: No such effective address or syntax error
        BIT.L $123456           ; ERROR: No such effective address or syntax error
        BIT.L $123456,X         ; ERROR: No such effective address or syntax error
        BIT [$12]               ; ERROR: No such effective address or syntax error
        BIT [$12],Y             ; ERROR: No such effective address or syntax error
        BIT [$1234]             ; ERROR: No such effective address or syntax error

; CMP
        CMP A                   ; ERROR: No such effective address or syntax error
        CMP $12,Y               ; ERROR: No such effective address or syntax error
        CMP ($1234,X)           ; ERROR: No such effective address or syntax error
        CMP [$1234]             ; ERROR: No such effective address or syntax error

; CPX
        CPX A                   ; ERROR: No such effective address or syntax error
        CPX $1234,X             ; ERROR: No such effective address or syntax error
        CPX $1234,Y             ; ERROR: No such effective address or syntax error
        CPX $12,X               ; ERROR: No such effective address or syntax error
        CPX $12,Y               ; ERROR: No such effective address or syntax error
        CPX ($12)               ; ERROR: No such effective address or syntax error
        CPX ($12),Y             ; ERROR: No such effective address or syntax error
        CPX ($12,X)             ; ERROR: No such effective address or syntax error
        CPX ($1234,X)           ; ERROR: No such effective address or syntax error
        CPX $12,S               ; ERROR: No such effective address or syntax error
        CPX ($12,S),Y           ; ERROR: No such effective address or syntax error
        CPX.L $123456           ; ERROR: No such effective address or syntax error
        CPX.L $123456,X         ; ERROR: No such effective address or syntax error
        CPX [$12]               ; ERROR: No such effective address or syntax error
        CPX [$12],Y             ; ERROR: No such effective address or syntax error
        CPX [$1234]             ; ERROR: No such effective address or syntax error

; CPY
        CPY A                   ; ERROR: No such effective address or syntax error
        CPY $1234,X             ; ERROR: No such effective address or syntax error
        CPY $1234,Y             ; ERROR: No such effective address or syntax error
        CPY $12,X               ; ERROR: No such effective address or syntax error
        CPY $12,Y               ; ERROR: No such effective address or syntax error
        CPY ($12)               ; ERROR: No such effective address or syntax error
        CPY ($12),Y             ; ERROR: No such effective address or syntax error
        CPY ($12,X)             ; ERROR: No such effective address or syntax error
        CPY ($1234,X)           ; ERROR: No such effective address or syntax error
        CPY $12,S               ; ERROR: No such effective address or syntax error
        CPY ($12,S),Y           ; ERROR: No such effective address or syntax error
        CPY.L $123456           ; ERROR: No such effective address or syntax error
        CPY.L $123456,X         ; ERROR: No such effective address or syntax error
        CPY [$12]               ; ERROR: No such effective address or syntax error
        CPY [$12],Y             ; ERROR: No such effective address or syntax error
        CPY [$1234]             ; ERROR: No such effective address or syntax error

; DEC
        DEC #$12                ; ERROR: No such effective address or syntax error
        DEC $1234,Y             ; ERROR: No such effective address or syntax error
        DEC $12,Y               ; ERROR: No such effective address or syntax error
        DEC ($12)               ; ERROR: No such effective address or syntax error
        DEC ($12),Y             ; ERROR: No such effective address or syntax error
        DEC ($12,X)             ; ERROR: No such effective address or syntax error
        DEC ($1234,X)           ; ERROR: No such effective address or syntax error
        DEC $12,S               ; ERROR: No such effective address or syntax error
        DEC ($12,S),Y           ; ERROR: No such effective address or syntax error
        DEC.L $123456           ; ERROR: No such effective address or syntax error
        DEC.L $123456,X         ; ERROR: No such effective address or syntax error
        DEC [$12]               ; ERROR: No such effective address or syntax error
        DEC [$12],Y             ; ERROR: No such effective address or syntax error
        DEC [$1234]             ; ERROR: No such effective address or syntax error

; EOR
        EOR A                   ; ERROR: No such effective address or syntax error
        EOR $12,Y               ; ERROR: No such effective address or syntax error
        EOR ($1234,X)           ; ERROR: No such effective address or syntax error
        EOR [$1234]             ; ERROR: No such effective address or syntax error

; INC
        INC #$12                ; ERROR: No such effective address or syntax error
        INC $1234,Y             ; ERROR: No such effective address or syntax error
        INC $12,Y               ; ERROR: No such effective address or syntax error
        INC ($12)               ; ERROR: No such effective address or syntax error
        INC ($12),Y             ; ERROR: No such effective address or syntax error
        INC ($12,X)             ; ERROR: No such effective address or syntax error
        INC ($1234,X)           ; ERROR: No such effective address or syntax error
        INC $12,S               ; ERROR: No such effective address or syntax error
        INC ($12,S),Y           ; ERROR: No such effective address or syntax error
        INC.L $123456           ; ERROR: No such effective address or syntax error
        INC.L $123456,X         ; ERROR: No such effective address or syntax error
        INC [$12]               ; ERROR: No such effective address or syntax error
        INC [$12],Y             ; ERROR: No such effective address or syntax error
        INC [$1234]             ; ERROR: No such effective address or syntax error

; JMP
        JMP A                   ; ERROR: No such effective address or syntax error
        JMP #$12                ; ERROR: No such effective address or syntax error
        JMP $1234,X             ; ERROR: No such effective address or syntax error
        JMP $1234,Y             ; ERROR: No such effective address or syntax error
        JMP $12,X               ; ERROR: No such effective address or syntax error
        JMP $12,Y               ; ERROR: No such effective address or syntax error
        JMP ($12),Y             ; ERROR: No such effective address or syntax error
        JMP $12,S               ; ERROR: No such effective address or syntax error
        JMP ($12,S),Y           ; ERROR: No such effective address or syntax error
        JMP.L $123456,X         ; ERROR: Extra characters at end of line
        JMP [$12]               ; ERROR: No such effective address or syntax error
        JMP [$12],Y             ; ERROR: No such effective address or syntax error
        JMP [fwd]               ; ERROR: No such effective address or syntax error
        JMP [fwd],Y             ; ERROR: No such effective address or syntax error

; JSR
        JSR A                   ; ERROR: No such effective address or syntax error
        JSR #$12                ; ERROR: No such effective address or syntax error
        JSR $1234,X             ; ERROR: No such effective address or syntax error
        JSR $1234,Y             ; ERROR: No such effective address or syntax error
        JSR $12,X               ; ERROR: No such effective address or syntax error
        JSR $12,Y               ; ERROR: No such effective address or syntax error
        JSR ($12)               ; ERROR: No such effective address or syntax error
        JSR ($12),Y             ; ERROR: No such effective address or syntax error
        JSR $12,S               ; ERROR: No such effective address or syntax error
        JSR ($12,S),Y           ; ERROR: No such effective address or syntax error
        JSR.L $123456,X         ; ERROR: No such effective address or syntax error
        JSR [$12]               ; ERROR: No such effective address or syntax error
        JSR [$12],Y             ; ERROR: No such effective address or syntax error
        JSR [$1234]             ; ERROR: No such effective address or syntax error

; LDA
        LDA A                   ; ERROR: No such effective address or syntax error
        LDA $12,Y               ; ERROR: No such effective address or syntax error
        LDA ($1234,X)           ; ERROR: No such effective address or syntax error
        LDA [$1234]             ; ERROR: No such effective address or syntax error

; LDX
        LDX A                   ; ERROR: No such effective address or syntax error
        LDX $1234,X             ; ERROR: No such effective address or syntax error
        LDX $12,X               ; ERROR: No such effective address or syntax error
        LDX ($12)               ; ERROR: No such effective address or syntax error
        LDX ($12),Y             ; ERROR: No such effective address or syntax error
        LDX ($12,X)             ; ERROR: No such effective address or syntax error
        LDX ($1234,X)           ; ERROR: No such effective address or syntax error
        LDX $12,S               ; ERROR: No such effective address or syntax error
        LDX ($12,S),Y           ; ERROR: No such effective address or syntax error
        LDX.L $123456           ; ERROR: No such effective address or syntax error
        LDX.L $123456,X         ; ERROR: No such effective address or syntax error
        LDX [$12]               ; ERROR: No such effective address or syntax error
        LDX [$12],Y             ; ERROR: No such effective address or syntax error
        LDX [$1234]             ; ERROR: No such effective address or syntax error

; LDY
        LDY A                   ; ERROR: No such effective address or syntax error
        LDY $1234,Y             ; ERROR: No such effective address or syntax error
        LDY $12,Y               ; ERROR: No such effective address or syntax error
        LDY ($12)               ; ERROR: No such effective address or syntax error
        LDY ($12),Y             ; ERROR: No such effective address or syntax error
        LDY ($12,X)             ; ERROR: No such effective address or syntax error
        LDY ($1234,X)           ; ERROR: No such effective address or syntax error
        LDY $12,S               ; ERROR: No such effective address or syntax error
        LDY ($12,S),Y           ; ERROR: No such effective address or syntax error
        LDY.L $123456           ; ERROR: No such effective address or syntax error
        LDY.L $123456,X         ; ERROR: No such effective address or syntax error
        LDY [$12]               ; ERROR: No such effective address or syntax error
        LDY [$12],Y             ; ERROR: No such effective address or syntax error
        LDY [$1234]             ; ERROR: No such effective address or syntax error

; LSR
        LSR #$12                ; ERROR: No such effective address or syntax error
        LSR $1234,Y             ; ERROR: No such effective address or syntax error
        LSR $12,Y               ; ERROR: No such effective address or syntax error
        LSR ($12)               ; ERROR: No such effective address or syntax error
        LSR ($12),Y             ; ERROR: No such effective address or syntax error
        LSR ($12,X)             ; ERROR: No such effective address or syntax error
        LSR ($1234,X)           ; ERROR: No such effective address or syntax error
        LSR $12,S               ; ERROR: No such effective address or syntax error
        LSR ($12,S),Y           ; ERROR: No such effective address or syntax error
        LSR.L $123456           ; ERROR: No such effective address or syntax error
        LSR.L $123456,X         ; ERROR: No such effective address or syntax error
        LSR [$12]               ; ERROR: No such effective address or syntax error
        LSR [$12],Y             ; ERROR: No such effective address or syntax error
        LSR [$1234]             ; ERROR: No such effective address or syntax error

; ORA
        ORA A                   ; ERROR: No such effective address or syntax error
        ORA $12,Y               ; ERROR: No such effective address or syntax error
        ORA ($1234,X)           ; ERROR: No such effective address or syntax error
        ORA [$1234]             ; ERROR: No such effective address or syntax error

; ROL
        ROL #$12                ; ERROR: No such effective address or syntax error
        ROL $1234,Y             ; ERROR: No such effective address or syntax error
        ROL $12,Y               ; ERROR: No such effective address or syntax error
        ROL ($12)               ; ERROR: No such effective address or syntax error
        ROL ($12),Y             ; ERROR: No such effective address or syntax error
        ROL ($12,X)             ; ERROR: No such effective address or syntax error
        ROL ($1234,X)           ; ERROR: No such effective address or syntax error
        ROL $12,S               ; ERROR: No such effective address or syntax error
        ROL ($12,S),Y           ; ERROR: No such effective address or syntax error
        ROL.L $123456           ; ERROR: No such effective address or syntax error
        ROL.L $123456,X         ; ERROR: No such effective address or syntax error
        ROL [$12]               ; ERROR: No such effective address or syntax error
        ROL [$12],Y             ; ERROR: No such effective address or syntax error
        ROL [$1234]             ; ERROR: No such effective address or syntax error

; ROR
        ROR #$12                ; ERROR: No such effective address or syntax error
        ROR $1234,Y             ; ERROR: No such effective address or syntax error
        ROR $12,Y               ; ERROR: No such effective address or syntax error
        ROR ($12)               ; ERROR: No such effective address or syntax error
        ROR ($12),Y             ; ERROR: No such effective address or syntax error
        ROR ($12,X)             ; ERROR: No such effective address or syntax error
        ROR ($1234,X)           ; ERROR: No such effective address or syntax error
        ROR $12,S               ; ERROR: No such effective address or syntax error
        ROR ($12,S),Y           ; ERROR: No such effective address or syntax error
        ROR.L $123456           ; ERROR: No such effective address or syntax error
        ROR.L $123456,X         ; ERROR: No such effective address or syntax error
        ROR [$12]               ; ERROR: No such effective address or syntax error
        ROR [$12],Y             ; ERROR: No such effective address or syntax error
        ROR [$1234]             ; ERROR: No such effective address or syntax error

; SBC
        SBC A                   ; ERROR: No such effective address or syntax error
        SBC $12,Y               ; ERROR: No such effective address or syntax error
        SBC ($1234,X)           ; ERROR: No such effective address or syntax error
        SBC [$1234]             ; ERROR: No such effective address or syntax error

; STA
        STA A                   ; ERROR: No such effective address or syntax error
        STA #$12                ; ERROR: No such effective address or syntax error
        STA $12,Y               ; ERROR: No such effective address or syntax error
        STA ($1234,X)           ; ERROR: No such effective address or syntax error
        STA [$1234]             ; ERROR: No such effective address or syntax error

; STX
        STX A                   ; ERROR: No such effective address or syntax error
        STX #$12                ; ERROR: No such effective address or syntax error
        STX $1234,X             ; ERROR: No such effective address or syntax error
        STX $1234,Y             ; ERROR: No such effective address or syntax error
        STX $12,X               ; ERROR: No such effective address or syntax error
        STX ($12)               ; ERROR: No such effective address or syntax error
        STX ($12),Y             ; ERROR: No such effective address or syntax error
        STX ($12,X)             ; ERROR: No such effective address or syntax error
        STX ($1234,X)           ; ERROR: No such effective address or syntax error
        STX $12,S               ; ERROR: No such effective address or syntax error
        STX ($12,S),Y           ; ERROR: No such effective address or syntax error
        STX.L $123456           ; ERROR: No such effective address or syntax error
        STX.L $123456,X         ; ERROR: No such effective address or syntax error
        STX [$12]               ; ERROR: No such effective address or syntax error
        STX [$12],Y             ; ERROR: No such effective address or syntax error
        STX [$1234]             ; ERROR: No such effective address or syntax error

; STY
        STY A                   ; ERROR: No such effective address or syntax error
        STY #$12                ; ERROR: No such effective address or syntax error
        STY $1234,X             ; ERROR: No such effective address or syntax error
        STY $1234,Y             ; ERROR: No such effective address or syntax error
        STY $12,Y               ; ERROR: No such effective address or syntax error
        STY ($12)               ; ERROR: No such effective address or syntax error
        STY ($12),Y             ; ERROR: No such effective address or syntax error
        STY ($12,X)             ; ERROR: No such effective address or syntax error
        STY ($1234,X)           ; ERROR: No such effective address or syntax error
        STY $12,S               ; ERROR: No such effective address or syntax error
        STY ($12,S),Y           ; ERROR: No such effective address or syntax error
        STY.L $123456           ; ERROR: No such effective address or syntax error
        STY.L $123456,X         ; ERROR: No such effective address or syntax error
        STY [$12]               ; ERROR: No such effective address or syntax error
        STY [$12],Y             ; ERROR: No such effective address or syntax error
        STY [$1234]             ; ERROR: No such effective address or syntax error

; STZ
        STZ A                   ; ERROR: No such effective address or syntax error
        STZ #$12                ; ERROR: No such effective address or syntax error
        STZ $1234,Y             ; ERROR: No such effective address or syntax error
        STZ $12,Y               ; ERROR: No such effective address or syntax error
        STZ ($12)               ; ERROR: No such effective address or syntax error
        STZ ($12),Y             ; ERROR: No such effective address or syntax error
        STZ ($12,X)             ; ERROR: No such effective address or syntax error
        STZ ($1234,X)           ; ERROR: No such effective address or syntax error
        STZ $12,S               ; ERROR: No such effective address or syntax error
        STZ ($12,S),Y           ; ERROR: No such effective address or syntax error
        STZ.L $123456           ; ERROR: No such effective address or syntax error
        STZ.L $123456,X         ; ERROR: No such effective address or syntax error
        STZ [$12]               ; ERROR: No such effective address or syntax error
        STZ [$12],Y             ; ERROR: No such effective address or syntax error
        STZ [$1234]             ; ERROR: No such effective address or syntax error

; TSB
        TSB A                   ; ERROR: No such effective address or syntax error
        TSB #$12                ; ERROR: No such effective address or syntax error
        TSB $1234,X             ; ERROR: No such effective address or syntax error
        TSB $1234,Y             ; ERROR: No such effective address or syntax error
        TSB $12,X               ; ERROR: No such effective address or syntax error
        TSB $12,Y               ; ERROR: No such effective address or syntax error
        TSB ($12)               ; ERROR: No such effective address or syntax error
        TSB ($12),Y             ; ERROR: No such effective address or syntax error
        TSB ($12,X)             ; ERROR: No such effective address or syntax error
        TSB ($1234,X)           ; ERROR: No such effective address or syntax error
        TSB $12,S               ; ERROR: No such effective address or syntax error
        TSB ($12,S),Y           ; ERROR: No such effective address or syntax error
        TSB.L $123456           ; ERROR: No such effective address or syntax error
        TSB.L $123456,X         ; ERROR: No such effective address or syntax error
        TSB [$12]               ; ERROR: No such effective address or syntax error
        TSB [$12],Y             ; ERROR: No such effective address or syntax error
        TSB [$1234]             ; ERROR: No such effective address or syntax error

; TRB
        TRB A                   ; ERROR: No such effective address or syntax error
        TRB #$12                ; ERROR: No such effective address or syntax error
        TRB $1234,X             ; ERROR: No such effective address or syntax error
        TRB $1234,Y             ; ERROR: No such effective address or syntax error
        TRB $12,X               ; ERROR: No such effective address or syntax error
        TRB $12,Y               ; ERROR: No such effective address or syntax error
        TRB ($12)               ; ERROR: No such effective address or syntax error
        TRB ($12),Y             ; ERROR: No such effective address or syntax error
        TRB ($12,X)             ; ERROR: No such effective address or syntax error
        TRB ($1234,X)           ; ERROR: No such effective address or syntax error
        TRB $12,S               ; ERROR: No such effective address or syntax error
        TRB ($12,S),Y           ; ERROR: No such effective address or syntax error
        TRB.L $123456           ; ERROR: No such effective address or syntax error
        TRB.L $123456,X         ; ERROR: No such effective address or syntax error
        TRB [$12]               ; ERROR: No such effective address or syntax error
        TRB [$12],Y             ; ERROR: No such effective address or syntax error
        TRB [$1234]             ; ERROR: No such effective address or syntax error

; 16-bit immediates
        LONGA
        LONGI
        ASL #$12                ; ERROR: No such effective address or syntax error
        DEC #$12                ; ERROR: No such effective address or syntax error
        INC #$12                ; ERROR: No such effective address or syntax error
        JMP #$12                ; ERROR: No such effective address or syntax error
        JSR #$12                ; ERROR: No such effective address or syntax error
        LSR #$12                ; ERROR: No such effective address or syntax error
        ROL #$12                ; ERROR: No such effective address or syntax error
        ROR #$12                ; ERROR: No such effective address or syntax error
        STA #$12                ; ERROR: No such effective address or syntax error
        STX #$12                ; ERROR: No such effective address or syntax error
        STY #$12                ; ERROR: No such effective address or syntax error
        STZ #$12                ; ERROR: No such effective address or syntax error
        TSB #$12                ; ERROR: No such effective address or syntax error
        TRB #$12                ; ERROR: No such effective address or syntax error
        SHORTA
        SHORTI

; A name defined after its use counts as 0 in [expr]
fwd     EQU $1234
