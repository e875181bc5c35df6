; Addressing-mode choice: direct page, absolute and long; immediates; the bracket forms.
        ORG $8000,0
; Direct page, absolute and long, by value and by suffix
        LDA $12                 ; BYTES: A5 12
        LDA $FF                 ; BYTES: A5 FF
        LDA $100                ; BYTES: AD 00 01
        LDA $123                ; BYTES: AD 23 01
        LDA.W $12               ; BYTES: AD 12 00
        LDA.L $12               ; BYTES: AF 12 00 00
        LDA.D $12               ; BYTES: A5 12
        LDA.N $12               ; BYTES: A5 12
        lda.w $12               ; BYTES: AD 12 00
        LDA.l $7E1234           ; BYTES: AF 34 12 7E
        LDA.D $123              ; ERROR: Too big for direct page
        LDA $7E0012             ; BYTES: A5 12
        LDA $7E1234             ; BYTES: AD 34 12
        LDA.D $7E0012           ; BYTES: A5 12
        LDA.X $12               ; ERROR: Bad size Must be L,W,D,N
        LDA.LW $12              ; ERROR: Bad size Must be L,W,D,N
        LDA -1                  ; ERROR: Negative address
        LDA.L -1                ; ERROR: Negative address
; Indexed forms
        LDA $12,X               ; BYTES: B5 12
        LDA $12,x               ; BYTES: B5 12
        LDA $1234,X             ; BYTES: BD 34 12
        LDA.W $12,X             ; BYTES: BD 12 00
        LDA.L $12,X             ; BYTES: BF 12 00 00
        LDA.L $12,Y             ; ERROR: No such effective address or syntax error
        LDA.D $12,X             ; BYTES: B5 12
        LDA.D $123,X            ; ERROR: Too big for direct page
        LDX $12,Y               ; BYTES: B6 12
        LDX $1234,Y             ; BYTES: BE 34 12
        LDA $12,Y               ; ERROR: No such effective address or syntax error
        LDA.W $12,Y             ; BYTES: B9 12 00
        LDA $12,Q               ; ERROR: No such effective address or syntax error
        LDA $12,                ; ERROR: No such effective address or syntax error
        LDA $12,XY              ; ERROR: Extra characters at end of line
; Stack relative
        LDA $12,S               ; BYTES: A3 12
        LDA $FF,S               ; BYTES: A3 FF
        LDA $100,S              ; ERROR: Bad byte size
        LDA $FFFE,S             ; ERROR: Bad byte size
        LDA.D $12,S             ; BYTES: A3 12
; The accumulator
        ASL A                   ; BYTES: 0A
        ASL a                   ; BYTES: 0A
        INC A                   ; BYTES: 1A
        ASL                     ; ERROR: Missing expression
ALPHA   EQU $34
        ASL ALPHA               ; BYTES: 06 34
        ASL A+1                 ; BYTES: 0E 00 00 ERROR: Can't find symbol "A"
        LDA A                   ; ERROR: No such effective address or syntax error
; What may begin an operand
        LDA <$1234              ; ERROR: No such effective address or syntax error
        LDA !1                  ; ERROR: No such effective address or syntax error
        LDA @                   ; ERROR: No such effective address or syntax error
        LDA ;comment            ; ERROR: Missing expression
        LDA *                   ; BYTES: AD 49 80
        LDA +$12                ; BYTES: A5 12
        LDA ~$FFFFFFED          ; BYTES: A5 12
        LDA 'A'                 ; BYTES: A5 41
        LDA $12 comment         ; BYTES: A5 12
        LDA $12;comment         ; ERROR: Extra characters at end of line
; Immediates
        LDA #1                  ; BYTES: A9 01
        LDA #-1                 ; BYTES: A9 FF
        LDA #-128               ; BYTES: A9 80
        LDA #-129               ; ERROR: Bad byte size
        LDA #$FF7F              ; ERROR: Bad byte size
        LDA #$10012             ; BYTES: A9 12
        LDA #$100               ; ERROR: Bad byte size
        LDA #'A'                ; BYTES: A9 41
        LDA #<$1234             ; BYTES: A9 34
        LDA #>$1234             ; BYTES: A9 12
        LDA #$1234>>8           ; BYTES: A9 12
        LDA.W #1                ; ERROR: Extension specified in immediate EA mode
        LDA.L #1                ; ERROR: Extension specified in immediate EA mode
        LDA.D #1                ; ERROR: Extension specified in immediate EA mode
        LDA.N #1                ; BYTES: A9 01
        LDA #                   ; ERROR: Missing expression
        STA #1                  ; ERROR: No such effective address or syntax error
        LONGA
        LDA #$1234              ; BYTES: A9 34 12
        LDA #-1                 ; BYTES: A9 FF FF
        LDA #-32768             ; BYTES: A9 00 80
        LDA #-32769             ; ERROR: Bad word size
        LDA #$10000             ; ERROR: Bad word size
        SHORTA
; Indirect forms
        LDA ($12)               ; BYTES: B2 12
        LDA ($12),Y             ; BYTES: B1 12
        LDA ($12),y             ; BYTES: B1 12
        LDA ($12,X)             ; BYTES: A1 12
        LDA ($12,x)             ; BYTES: A1 12
        LDA ($12,S),Y           ; BYTES: B3 12
        LDA ($12,s),y           ; BYTES: B3 12
        LDA ((1+2)*3)           ; BYTES: B2 09
        LDA ((1+2)*3,X)         ; BYTES: A1 09
        LDA ($1234)             ; ERROR: Too big for direct page
        LDA ($1234),Y           ; ERROR: Bad byte size
        LDA ($1234,X)           ; ERROR: No such effective address or syntax error
        LDA ($1234,Y)           ; ERROR: Bad byte size
        LDA ($12,Y)             ; ERROR: No such effective address or syntax error
        LDA ($12,X              ; ERROR: No such effective address or syntax error
        LDA ($12,S)             ; ERROR: No such effective address or syntax error
        LDA ($12,S),X           ; ERROR: No such effective address or syntax error
        LDA ($12),X             ; ERROR: No such effective address or syntax error
        LDA ($12                ; ERROR: No such effective address or syntax error
        LDA ($12)x              ; ERROR: Illegal operator in expression
        LDA.W ($12)             ; ERROR: No such effective address or syntax error
; An operand that begins with a bracket is indirect, also when more follows the bracket
        LDA (1+2)*3             ; BYTES: B2 09
        LDA (1)+2               ; BYTES: B2 03
        LDA (1)+(2)             ; BYTES: B2 03
        LDA (1)+2,Y             ; BYTES: B1 03
        JMP ($1000)+$234        ; BYTES: 6C 34 12
        LDA ($10)+$1000,X       ; ERROR: Bad byte size
        LDA (1+2)*3,X           ; ERROR: No such effective address or syntax error
        LDA (1+2)*$100          ; ERROR: Too big for direct page
        LDA (1)+2)              ; ERROR: Unbalanced brackets
; Jumps through pointers
        JMP ($1234)             ; BYTES: 6C 34 12
        JMP ($12)               ; BYTES: 6C 12 00
        JMP ($123456)           ; ERROR: Bad word size
        JMP ($1234,X)           ; BYTES: 7C 34 12
        JMP ($12,X)             ; BYTES: 7C 12 00
        JSR ($1234,X)           ; BYTES: FC 34 12
        JSR ($1234)             ; ERROR: No such effective address or syntax error
        JMP ($1234,Y)           ; ERROR: Bad byte size
; Indirect long
        LDA [$12]               ; BYTES: A7 12
        LDA [$12],Y             ; BYTES: B7 12
        LDA [$12],y             ; BYTES: B7 12
        LDA [$12],X             ; ERROR: No such effective address or syntax error
        LDA [$123456]           ; ERROR: Bad word size
        LDA [$1234]             ; ERROR: No such effective address or syntax error
        LDA [-1]                ; ERROR: No such effective address or syntax error
        LDA [$12                ; ERROR: No such effective address or syntax error
        LDA [                   ; ERROR: Missing expression
        JMP [$1234]             ; BYTES: DC 34 12
        JMP [$FF]               ; ERROR: No such effective address or syntax error
        JMP [$100]              ; BYTES: DC 00 01
        JMP [$10000]            ; ERROR: No such effective address or syntax error
        JMP [$10100]            ; ERROR: Bad word size
