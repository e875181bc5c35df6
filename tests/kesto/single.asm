; Instructions without operands: each mnemonic, its bytes, and the rest of the line ignored.
        KESTO ON
        ORG $8000,0
        STOP                    ; BYTES: 00
        NOP                     ; BYTES: 01
        CACHE                   ; BYTES: 02
        LSR                     ; BYTES: 03
        ROL                     ; BYTES: 04
        LOOP                    ; BYTES: 3C
        PLOT                    ; BYTES: 4C
        RPIX                    ; BYTES: 3D 4C
        SWAP                    ; BYTES: 4D
        COLOUR                  ; BYTES: 4E
        CMODE                   ; BYTES: 3D 4E
        NOT                     ; BYTES: 4F
        MERGE                   ; BYTES: 70
        SBK                     ; BYTES: 90
        SEX                     ; BYTES: 95
        ASR                     ; BYTES: 96
        DIV2                    ; BYTES: 3D 96
        ROR                     ; BYTES: 97
        LOB                     ; BYTES: 9E
        FMULT                   ; BYTES: 9F
        LMULT                   ; BYTES: 3D 9F
        HIB                     ; BYTES: C0
        GETC                    ; BYTES: DF
        RAMB                    ; BYTES: 3E DF
        ROMB                    ; BYTES: 3F DF
        GETB                    ; BYTES: EF
        GETBH                   ; BYTES: 3D EF
        GETBL                   ; BYTES: 3E EF
        GETBS                   ; BYTES: 3F EF
        stop                    ; BYTES: 00
        nop                     ; BYTES: 01
        cache                   ; BYTES: 02
        lsr                     ; BYTES: 03
        rol                     ; BYTES: 04
        loop                    ; BYTES: 3C
        plot                    ; BYTES: 4C
        rpix                    ; BYTES: 3D 4C
        swap                    ; BYTES: 4D
        colour                  ; BYTES: 4E
        cmode                   ; BYTES: 3D 4E
        not                     ; BYTES: 4F
        merge                   ; BYTES: 70
        sbk                     ; BYTES: 90
        sex                     ; BYTES: 95
        asr                     ; BYTES: 96
        div2                    ; BYTES: 3D 96
        ror                     ; BYTES: 97
        lob                     ; BYTES: 9E
        fmult                   ; BYTES: 9F
        lmult                   ; BYTES: 3D 9F
        hib                     ; BYTES: C0
        getc                    ; BYTES: DF
        ramb                    ; BYTES: 3E DF
        romb                    ; BYTES: 3F DF
        getb                    ; BYTES: EF
        getbh                   ; BYTES: 3D EF
        getbl                   ; BYTES: 3E EF
        getbs                   ; BYTES: 3F EF
; The rest of the line after the mnemonic is not examined
        STOP R1,#2 junk         ; BYTES: 00
        NOP	x                   ; BYTES: 01
        lMuLt                   ; BYTES: 3D 9F
; Whole words only: a longer word, or a mnemonic followed by other text, is a macro name
        COLOR                   ; ERROR: Unknown instruction
        STOPX                   ; ERROR: Unknown instruction
        NOP,                    ; ERROR: Unknown instruction
        DIV3                    ; ERROR: Unknown instruction
        GETBX                   ; ERROR: Unknown instruction
