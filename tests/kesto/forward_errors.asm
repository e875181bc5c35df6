; Values defined further on that turn out out of range: reported after the pass with the line
; of the statement.  (The bytes shown are the placeholders of the listing.)
        KESTO ON
        ORG $8000,0
        ADD #SIXTEEN            ; BYTES: 3E 50 ERROR: Bad Kesto value
        ADD #MINUS1             ; BYTES: 3E 50 ERROR: Bad Kesto value
        ADD #ZERO               ; BYTES: 3E 50
        MULT #ZERO              ; BYTES: 3E 80
; 0 would make AND, BIC, OR and XOR into MERGE or HIB
        AND #ZERO               ; BYTES: 3E 70 ERROR: Bad Kesto value
        BIC #ZERO               ; BYTES: 3F 70 ERROR: Bad Kesto value
        OR #ZERO                ; BYTES: 3E C0 ERROR: Bad Kesto value
        XOR #ZERO               ; BYTES: 3F C0 ERROR: Bad Kesto value
        AND R1,R2,#ZERO         ; BYTES: B2 11 3E 70 ERROR: Bad Kesto value
; IBT sign-extends its byte: -128 to 127
        IBT R1,#TWOHUNDRED      ; BYTES: A1 00 ERROR: Bad byte size
        IBT R1,#MINUS129        ; BYTES: A1 00 ERROR: Bad byte size
        IBT R1,#ONETWOSEVEN     ; BYTES: A1 00
; Words
        IWT R1,#BIG             ; BYTES: F1 00 00 ERROR: Bad word size
        LM R1,[BIG]             ; BYTES: 3D F1 00 00 ERROR: Bad word size
        MOVE R1,#BIG            ; BYTES: F1 00 00 ERROR: Bad word size
        MOVE R1,[BIG]           ; BYTES: 3D F1 00 00 ERROR: Bad word size
; Short addresses: odd ones are refused as a known one is
        LMS R1,[ODD]            ; BYTES: 3D A1 00 ERROR: LMS/SMS on odd boundary
        SMS [ODD],R1            ; BYTES: 3E A1 00 ERROR: LMS/SMS on odd boundary
        ADD R1,R2,[ODD]         ; BYTES: 3D A0 00 B2 11 50 ERROR: LMS/SMS on odd boundary
        LMS R1,[TOOFAR]         ; BYTES: 3D A1 00 ERROR: Bad byte size
; Branches
        BRA AWAY                ; BYTES: 05 00 ERROR: Jump too big
        BRA NOWHERE             ; BYTES: 05 00 ERROR: Can't find symbol "NOWHERE"
        DS 130
AWAY    STOP
SIXTEEN EQU 16
MINUS1  EQU -1
ZERO    EQU 0
TWOHUNDRED EQU 200
MINUS129 EQU -129
ONETWOSEVEN EQU 127
BIG     EQU $12345
ODD     EQU $41
TOOFAR  EQU $200
