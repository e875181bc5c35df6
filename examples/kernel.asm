; The coprocessor's program (KESTO mode): reads the COUNT numbers of the ROM table NUMBERS,
; squares each with MULT, stores the squares into its RAM from SQUARES, keeps their sum in R3
; and the largest in R4, stores both at SUM and MAX, reads them back into R5 and R6, and stops.
        INCLUDE hardware.inc

        EXTERN  NUMBERS
        PUBLIC  KERNEL,LOOPTOP

        ORG     $8800,$0800
        KESTO   ON
KERNEL  IBT     R0,#0
        ROMB                    ; ROM bank 0 for GETB
        RAMB                    ; RAM bank 0 for the stores
        IWT     R14,#NUMBERS    ; ROM pointer
        IWT     R1,#SQUARES     ; RAM pointer
        MOVE    R3,#0           ; the sum
        MOVE    R4,#0           ; the largest square
        IBT     R12,#COUNT      ; LOOP counts R12 down ...
        IWT     R13,#LOOPTOP    ; ... and goes to R13
LOOPTOP GETB                    ; R0 = the ROM byte at R14
        INC     R14
        MULT    R0              ; R0 = R0 * R0
        MOVEW   [R1],R0         ; store the square
        INC     R1
        INC     R1
        ADD     R3,R3,R0        ; R3 = R3 + R0
        CMP     R4              ; R0 - R4
        BLT     .notmax
        NOP                     ; a branch runs the next byte before it jumps
        MOVE    R4,R0
.notmax LOOP
        NOP                     ; so does LOOP
        SMS     [SUM],R3
        SMS     [MAX],R4
        LMS     R5,[SUM]
        LM      R6,[MAX]
        STOP
        NOP                     ; and STOP
        KESTO   OFF
