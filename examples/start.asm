; The example cartridge's 65816 start-up: the console is put into a known state, the
; coprocessor computes its table (RUNCOP, in cop_run.asm), and the 65816 checks every result
; against its own arithmetic and shows the verdict as the screen's colour.
        INCLUDE hardware.inc
        INCLUDE macros.inc

        EXTERN  RUNCOP,NUMBERS,COLOURS
        PUBLIC  RESET,IGNORE

        ORG     $8000,0
RESET   SEI                     ; no interrupts, ever
        CLC
        XCE                     ; native mode
        REP     #$30
        LONGA
        LONGI
        LDX     #STACKTOP
        TXS
        LDA     #0
        TCD                     ; direct page 0
        SEP     #$20
        SHORTA
        PHA
        PLB                     ; data bank 0
        STZ     NMITIMEN        ; no NMI either
        SETB    INIDISP,$8F     ; screen off
        LDX     #VERDICT-RESULT+8
.clear  STZ     RESULT,X        ; work RAM is not zero at power-on
        DEX
        BPL     .clear
        JSR     RUNCOP
        JSR     CHECK
        STZ     CGADD           ; colour 0, the backdrop
        LDX     #0              ; the pass colour
        LDA     VERDICT
        BPL     .show
        LDX     #2              ; the fail colour
.show   LDA     COLOURS,X
        STA     CGDATA
        LDA     COLOURS+1,X
        STA     CGDATA
        SETB    INIDISP,$0F     ; screen on, full brightness
IDLE    BRA     IDLE

; Interrupts are never enabled; their vectors end here.
IGNORE  RTI

; Computes every square with the console's own multiplier, compares it with the coprocessor's
; and sums them; then compares the sum and the largest square.  VERDICT: $01 or $FF.
CHECK   REP     #$20
        LONGA
        STZ     EXPSUM
        STZ     EXPMAX
        LDX     #0              ; the number's index
        LDY     #0              ; its square's offset
.each   SEP     #$20
        SHORTA
        LDA     NUMBERS,X
        STA     WRMPYA
        STA     WRMPYB
        NOP                     ; the product is ready after 8 cycles
        NOP
        NOP
        NOP
        REP     #$20
        LONGA
        LDA     RDMPYL
        CMP     RESULT+SQUARES,Y
        BNE     .bad
        CMP     EXPMAX
        BCC     .less
        STA     EXPMAX
.less   CLC
        ADC     EXPSUM
        STA     EXPSUM
        INY
        INY
        INX
        CPX     #COUNT
        BNE     .each
        LDA     EXPSUM
        CMP     RESULT+SUM
        BNE     .bad
        CMP     REGS+2*3        ; R3, the coprocessor's running sum
        BNE     .bad
        CMP     REGS+2*5        ; R5, the sum read back from its RAM
        BNE     .bad
        LDA     EXPMAX
        CMP     RESULT+MAX
        BNE     .bad
        CMP     REGS+2*6        ; R6, the largest square read back
        BNE     .bad
        SEP     #$20
        SHORTA
        LDA     #$01
        STA     VERDICT
        RTS
.bad    SEP     #$20
        SHORTA
        LDA     #$FF
        STA     VERDICT
        RTS
