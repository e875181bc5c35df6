; The cartridge header and the interrupt vectors, at the end of the first 32 KB of ROM.  The
; checksum and its complement are completed after linking (romsum); the rest is fixed here.
        EXTERN  RESET,IGNORE

        ORG     $FFB0,$7FB0
        DB      "KE"            ; maker code
        DB      "KELM"          ; game code
        DB      0,0,0,0,0,0,0
        DB      5               ; coprocessor RAM: 32 KB (1 KB shifted left by 5)
        DB      0               ; special version
        DB      0               ; sub-type
        DB      "KELM COPROCESSOR DEMO" ; title, 21 characters
        DB      $20             ; map mode: LoROM
        DB      $15             ; cartridge type: coprocessor with RAM and battery
        DB      5               ; ROM size: 32 KB
        DB      0               ; no other RAM
        DB      1               ; region
        DB      $33             ; the extended header above is valid
        DB      0               ; version
        DW      $FFFF,0         ; checksum complement and checksum
        DW      0,0,IGNORE,IGNORE,IGNORE,IGNORE,0,IGNORE        ; native: COP BRK ABORT NMI - IRQ
        DW      0,0,IGNORE,0,IGNORE,IGNORE,RESET,IGNORE         ; emulation: COP - ABORT NMI RESET IRQ
