; A cartridge for the 65816 alone, the emulator frontend's own check: it copies the text KELM
; to work RAM $7E:0000, stores the low byte of the sum of the ten bytes of TEXT at $7E:0004 and
; turns the screen green.
        ORG     $8000,0
RESET   SEI
        CLC
        XCE                     ; native mode
        SEP     #$30
        SHORTA
        SHORTI
        STZ     $4200           ; no interrupts
        LDA     #$8F
        STA     $2100           ; screen off while the colour is set
        LDX     #0
.copy   LDA     TEXT,X
        STA.L   $7E0000,X
        INX
        CPX     #4
        BNE     .copy
        LDA     #0
        LDX     #10
.sum    CLC
        ADC     TEXT-1,X
        DEX
        BNE     .sum
        STA.L   $7E0004
        STZ     $2121           ; colour 0, the backdrop
        LDA     #$E0
        STA     $2122
        LDA     #$03
        STA     $2122           ; green: $03E0
        LDA     #$0F
        STA     $2100           ; screen on, full brightness
.idle   BRA     .idle

TEXT    DB      "KELM",1,2,3,4,5,6

        ORG     $FFC0,$7FC0     ; the cartridge header
        DB      "SMOKE TEST           "     ; title, 21 characters
        DB      $20             ; map mode: LoROM
        DB      0               ; cartridge type: ROM only
        DB      5               ; ROM size: 32 KB
        DB      0,0,0,0         ; no RAM, region, maker, version
        DW      $FFFF,0         ; checksum complement and checksum, completed by romsum
        DW      0,0,0,0,0,0,0,0 ; native vectors (unused)
        DW      0,0,0,0,0,0     ; emulation vectors before reset (unused)
        DW      RESET,0         ; reset, IRQ
