; Starts the coprocessor on its program (KERNEL, in kernel.asm) and waits until it stops;
; then copies its results and its registers into work RAM.  The 65816 cannot read ROM while
; the coprocessor owns it, so the loop that starts it and waits runs from work RAM, with
; interrupts off.  Called with an 8-bit accumulator and 16-bit index registers.
        INCLUDE hardware.inc
        INCLUDE macros.inc

        EXTERN  KERNEL
        PUBLIC  RUNGSU

WAITROM EQU     $8480           ; where the loop is kept in ROM

        ORG     $8400,$0400
        SHORTA
        LONGI
RUNGSU  COPYB   WAITROM,WAITRAM,WAITLEN
        SETB    GSU_CFGR,$80    ; its interrupt masked
        STZ     GSU_CLSR
        STZ     GSU_PBR         ; its program is in bank 0
        JSR     WAITRAM
        COPYB.L GSURAM,RESULT,RESULTLEN
        COPYB   GSU_R0,REGS,32
        RTS

; The loop in work RAM: assembled for the address it runs at, kept in ROM at WAITROM.
        ORG     WAITRAM,WAITROM-$8000
WAITGO  SETB    GSU_SCMR,SCMR_RON!SCMR_RAN
        LDA     #<KERNEL
        STA     GSU_R15
        LDA     #>KERNEL
        STA     GSU_R15+1       ; the coprocessor starts
.wait   LDA     GSU_SFR
        AND     #SFR_GO
        BNE     .wait
        STZ     GSU_SCMR        ; ROM and RAM back to the 65816
        RTS
WAITLEN EQU     *-WAITGO
