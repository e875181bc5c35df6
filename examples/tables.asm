; The example cartridge's tables: the numbers the coprocessor squares, built by a macro with
; a repeat block, and the two colours, built with IRP.
        INCLUDE hardware.inc
        INCLUDE macros.inc

        PUBLIC  NUMBERS,COLOURS

        ORG     $8C00,$0C00
NUMBERS NUMTAB  COUNT,NUMSTEP,NUMSTART
COLOURS REPT    2
        IRP     COL,PASSCOL,FAILCOL
        DW      COL
        ENDR
