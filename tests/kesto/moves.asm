; The move pseudo-instructions and the encodings they choose.
        KESTO ON
        ORG $8000,0
; Register copies
        MOVE R1,R2              ; BYTES: 22 11
        MOVE R0,R15             ; BYTES: 2F 10
        MOVE R15,R0             ; BYTES: 20 1F
        MOVE R3,R3              ; BYTES: 23 13
        MOVES R1,R2             ; BYTES: 21 B2
        MOVES R15,R0            ; BYTES: 2F B0
        MOVE R1,R16             ; ERROR: Bad Kesto register
        MOVE R1 R2              ; ERROR: Bad seperator
        MOVES R1 R2             ; ERROR: Bad seperator
        MOVES R1,R2,            ; ERROR: Unknown instruction
        MOVE R1,R2 ; comment    ; BYTES: 22 11
; Constants: IBT when the low 16 bits fit a signed byte, IWT otherwise
        MOVE R1,#5              ; BYTES: A1 05
        MOVE R1,#$FFFF          ; BYTES: A1 FF
        MOVE R1,#-1             ; BYTES: A1 FF
        MOVE R1,#127            ; BYTES: A1 7F
        MOVE R1,#-128           ; BYTES: A1 80
        MOVE R1,#$FF80          ; BYTES: A1 80
        MOVE R1,#128            ; BYTES: F1 80 00
        MOVE R1,#-129           ; BYTES: F1 7F FF
        MOVE R1,#$FF7F          ; BYTES: F1 7F FF
        MOVE R15,#$1234         ; BYTES: FF 34 12
        MOVE R1,#$FFFF0000      ; BYTES: A1 00
        MOVE R1,#$12345         ; ERROR: Bad Kesto value
        MOVE R1,#               ; ERROR: Missing expression
; Memory words: the short form for an even address 0 to 511, the long one otherwise
        MOVE R1,[$100]          ; BYTES: 3D A1 80
        MOVE R1,[0]             ; BYTES: 3D A1 00
        MOVE R1,[$1FE]          ; BYTES: 3D A1 FF
        MOVE R1,[$200]          ; BYTES: 3D F1 00 02
        MOVE R1,[$8000]         ; BYTES: 3D F1 00 80
        MOVE R1,[-2]            ; BYTES: 3D F1 FE FF
        MOVE R1,[$41]           ; BYTES: 3D F1 41 00
        MOVE R1,[$1FF]          ; BYTES: 3D F1 FF 01
        MOVE R1,[$10040]        ; ERROR: Bad Kesto value
        MOVE [$10],R2           ; BYTES: 3E A2 08
        MOVE [$300],R2          ; BYTES: 3E F2 00 03
        MOVE [$41],R2           ; BYTES: 3E F2 41 00
        MOVE [$FFFF],R15        ; BYTES: 3E FF FF FF
        MOVE [$710000],R2       ; ERROR: Bad Kesto value
        MOVE R1,[$100           ; ERROR: ] expected
        MOVE [$10]R2            ; ERROR: Bad seperator
        MOVE [$10 ,R2           ; ERROR: Bad seperator
        MOVE [$10],R16          ; ERROR: Bad Kesto register
        MOVE [$10],R2X          ; ERROR: Unknown instruction
; Through pointers: TO or FROM unless the other register is R0
        MOVEW R0,[R3]           ; BYTES: 43
        MOVEW R2,[R3]           ; BYTES: 12 43
        MOVEW [R3],R0           ; BYTES: 33
        MOVEW [R3],R2           ; BYTES: B2 33
        MOVEB R0,[R3]           ; BYTES: 3D 43
        MOVEB R2,[R3]           ; BYTES: 12 3D 43
        MOVEB [R3],R0           ; BYTES: 3D 33
        MOVEB [R3],R2           ; BYTES: B2 3D 33
        MOVEW R15,[R11]         ; BYTES: 1F 4B
        MOVEB [R11],R15         ; BYTES: BF 3D 3B
        moveb r2,[r3]           ; BYTES: 12 3D 43
        MoveW R2,[R3]           ; BYTES: 12 43
        MOVEW R2,[R12]          ; ERROR: Bad Kesto register
        MOVEW [R12],R2          ; ERROR: Bad Kesto register
        MOVEW R2,[R3            ; ERROR: ] expected
        MOVEW R2,R3             ; ERROR: [ expected
        MOVEW R2 [R3]           ; ERROR: Bad seperator
        MOVEW [R3 R2            ; ERROR: ] expected
        MOVEW [R3]R2            ; ERROR: Bad seperator
        MOVEB R2,[R3]X          ; ERROR: Unknown instruction
; Only the four words are keywords
        MOV R1,R2               ; ERROR: Unknown instruction
        MOVEX R1,R2             ; ERROR: Unknown instruction
        MOVE.W R1,R2            ; ERROR: Unknown instruction
