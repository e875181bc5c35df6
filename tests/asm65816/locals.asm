; Local labels belong to the current parent: also when a parent holds many of them, when an
; equate comes between them (the parent of the equate's own line goes back), and when one is
; used before its definition.
        ORG $8000,0
FIRST   NOP                     ; BYTES: EA
.a      NOP                     ; BYTES: EA
.b      BRA .a                  ; BYTES: 80 FD
        BRA .c                  ; BYTES: 80 00
VALUE   EQU 7
.c      LDA #VALUE              ; BYTES: A9 07
        LDA .a                  ; BYTES: AD 01 80
        LDA .c                  ; BYTES: AD 06 80
SECOND  NOP                     ; BYTES: EA
.a      LDA .b                  ; BYTES: AD 12 80
.b      LDA .a                  ; BYTES: AD 0F 80
MANY    LDA .l39                ; BYTES: AD 02 81
.l0     LDA .l1                 ; BYTES: AD 1E 80
        LDX .l0                 ; BYTES: AE 18 80
.l1     LDA .l2                 ; BYTES: AD 24 80
        LDX .l0                 ; BYTES: AE 18 80
.l2     LDA .l3                 ; BYTES: AD 2A 80
        LDX .l1                 ; BYTES: AE 1E 80
.l3     LDA .l4                 ; BYTES: AD 30 80
        LDX .l2                 ; BYTES: AE 24 80
.l4     LDA .l5                 ; BYTES: AD 36 80
        LDX .l3                 ; BYTES: AE 2A 80
.l5     LDA .l6                 ; BYTES: AD 3C 80
        LDX .l4                 ; BYTES: AE 30 80
.l6     LDA .l7                 ; BYTES: AD 42 80
        LDX .l5                 ; BYTES: AE 36 80
.l7     LDA .l8                 ; BYTES: AD 48 80
        LDX .l6                 ; BYTES: AE 3C 80
.l8     LDA .l9                 ; BYTES: AD 4E 80
        LDX .l7                 ; BYTES: AE 42 80
.l9     LDA .l10                ; BYTES: AD 54 80
        LDX .l8                 ; BYTES: AE 48 80
.l10    LDA .l11                ; BYTES: AD 5A 80
        LDX .l9                 ; BYTES: AE 4E 80
.l11    LDA .l12                ; BYTES: AD 60 80
        LDX .l10                ; BYTES: AE 54 80
.l12    LDA .l13                ; BYTES: AD 66 80
        LDX .l11                ; BYTES: AE 5A 80
.l13    LDA .l14                ; BYTES: AD 6C 80
        LDX .l12                ; BYTES: AE 60 80
.l14    LDA .l15                ; BYTES: AD 72 80
        LDX .l13                ; BYTES: AE 66 80
.l15    LDA .l16                ; BYTES: AD 78 80
        LDX .l14                ; BYTES: AE 6C 80
.l16    LDA .l17                ; BYTES: AD 7E 80
        LDX .l15                ; BYTES: AE 72 80
.l17    LDA .l18                ; BYTES: AD 84 80
        LDX .l16                ; BYTES: AE 78 80
.l18    LDA .l19                ; BYTES: AD 8A 80
        LDX .l17                ; BYTES: AE 7E 80
.l19    LDA .l20                ; BYTES: AD 90 80
        LDX .l18                ; BYTES: AE 84 80
.l20    LDA .l21                ; BYTES: AD 96 80
        LDX .l19                ; BYTES: AE 8A 80
.l21    LDA .l22                ; BYTES: AD 9C 80
        LDX .l20                ; BYTES: AE 90 80
.l22    LDA .l23                ; BYTES: AD A2 80
        LDX .l21                ; BYTES: AE 96 80
.l23    LDA .l24                ; BYTES: AD A8 80
        LDX .l22                ; BYTES: AE 9C 80
.l24    LDA .l25                ; BYTES: AD AE 80
        LDX .l23                ; BYTES: AE A2 80
.l25    LDA .l26                ; BYTES: AD B4 80
        LDX .l24                ; BYTES: AE A8 80
.l26    LDA .l27                ; BYTES: AD BA 80
        LDX .l25                ; BYTES: AE AE 80
.l27    LDA .l28                ; BYTES: AD C0 80
        LDX .l26                ; BYTES: AE B4 80
.l28    LDA .l29                ; BYTES: AD C6 80
        LDX .l27                ; BYTES: AE BA 80
.l29    LDA .l30                ; BYTES: AD CC 80
        LDX .l28                ; BYTES: AE C0 80
.l30    LDA .l31                ; BYTES: AD D2 80
        LDX .l29                ; BYTES: AE C6 80
.l31    LDA .l32                ; BYTES: AD D8 80
        LDX .l30                ; BYTES: AE CC 80
.l32    LDA .l33                ; BYTES: AD DE 80
        LDX .l31                ; BYTES: AE D2 80
.l33    LDA .l34                ; BYTES: AD E4 80
        LDX .l32                ; BYTES: AE D8 80
.l34    LDA .l35                ; BYTES: AD EA 80
        LDX .l33                ; BYTES: AE DE 80
.l35    LDA .l36                ; BYTES: AD F0 80
        LDX .l34                ; BYTES: AE E4 80
.l36    LDA .l37                ; BYTES: AD F6 80
        LDX .l35                ; BYTES: AE EA 80
.l37    LDA .l38                ; BYTES: AD FC 80
        LDX .l36                ; BYTES: AE F0 80
.l38    LDA .l39                ; BYTES: AD 02 81
        LDX .l37                ; BYTES: AE F6 80
.l39    LDA .l40                ; BYTES: AD 08 81
        LDX .l38                ; BYTES: AE FC 80
.l40    LDY .l17                ; BYTES: AC 7E 80
OTHER   EQU 1
        LDA .l25                ; BYTES: AD AE 80
        LDA .l40                ; BYTES: AD 08 81
