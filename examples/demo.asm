; The bundled example: a tiny cartridge program in two parts, linked by veldor.
;   make demo        assembles demo.asm and sprite.asm and links them into demo.rom
        INCLUDE hardware.inc

        EXTERN  SPRITE_DATA,SPRITE_SIZE
        PUBLIC  RESET

        ORG     $8000,0
RESET   SEI
        CLC
        XCE                     ; native mode
        REP     #$30
        LONGA
        LONGI
        LDX     #STACK_TOP
        TXS
        LDA     #0
        LDX     #SPRITE_SIZE-2
.clear  STA     BUFFER,X        ; clear the sprite buffer
        DEX
        DEX
        BPL     .clear
        LDA     #SPRITE_DATA&$FFFF
        STA     SOURCE
forever BRA     forever

VERSION DB      "DEMO ",VERSION_MAJOR+'0',".",VERSION_MINOR+'0',0
BUILT   DW      BUILD_DAY,BUILD_MONTH
        DS      16              ; room for a patch

        ORG     $FFFC,$7FFC
        DW      RESET           ; the reset vector
        DW      0

        IFGT    VERSION_MAJOR
        PRINTF  "demo: version ",VERSION_MAJOR,".",VERSION_MINOR," of %$date_str%n"
        ENDC
