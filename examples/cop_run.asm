; Starts the coprocessor on its program (KERNEL, in kernel.asm) and waits until it stops;
; then copies its results and its registers into work RAM.  The 65816 cannot read ROM while
; the coprocessor owns it, so the loop that starts it and waits runs from work RAM, with
; interrupts off.  Called with an 8-bit accumulator and 16-bit index registers.
        INCLUDE hardware.inc
        INCLUDE macros.inc

        EXTERN  KERNEL
        PUBLIC  RUNCOP

WAITROM EQU     $8480           ; where the loop is kept in ROM

        ORG     $8400,$0400
        SHORTA
        LONGI
RUNCOP  COPYB   WAITROM,WAITRAM,WAITLEN
        SETB    COP_CFGR,$80    ; its interrupt masked
        STZ     COP_CLSR
        STZ     COP_PBR         ; its program is in bank 0
        JSR     WAITRAM
        COPYB.L COPRAM,RESULT,RESULTLEN
        COPYB   COP_R0,REGS,32
        RTS

; The loop in work RAM: assembled for the address it runs at, kept in ROM at WAITROM.
        ORG     WAITRAM,WAITROM-$8000
WAITGO  SETB    COP_SCMR,SCMR_RON!SCMR_RAN
        LDA     #<KERNEL
        STA     COP_R15
        LDA     #>KERNEL
        STA     COP_R15+1       ; the coprocessor starts
.wait   LDA     COP_SFR
        AND     #SFR_GO
        BNE     .wait
        STZ     COP_SCMR        ; ROM and RAM back to the 65816
        RTS
WAITLEN EQU     *-WAITGO
