; The example's data part: a sprite and its size, public for the program part.
        PUBLIC  SPRITE_DATA,SPRITE_SIZE

        ORG     $18000,$8000
SPRITE_DATA
        DB      %00111100,%01000010,%10100101,%10000001
        DB      %10100101,%10011001,%01000010,%00111100
SPRITE_END
SPRITE_SIZE EQU SPRITE_END-SPRITE_DATA
