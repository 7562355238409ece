  /* The game's sections, first in the image (base 0x400000) and at the game's own addresses,
     as the real game has them; the program's own code and data follow above 0x22A0000.
     "x0" is the game's code (in the file, read-only and executable), "d" sections are
     initialised data (Wine maps them from the file), "b" sections zero-filled (anonymous), so
     the role constants, the item table, the monster array and the title each cross from a
     file-backed mapping into an anonymous one. Must match kImageSections. */
  .gm_x0 __image_base__ + 0x001000 : { KEEP(*(.gm_x0)) . = 0x0570000 - 0x0401000; }
  .gm_d1 __image_base__ + 0x170000 : { KEEP(*(.gm_d1)) . = 0x0580000 - 0x0570000; }
  .gm_b2 __image_base__ + 0x180000 : { KEEP(*(.gm_b2)) . = 0x0600000 - 0x0580000; }
  .gm_d3 __image_base__ + 0x200000 : { KEEP(*(.gm_d3)) . = 0x0610000 - 0x0600000; }
  .gm_b4 __image_base__ + 0x210000 : { KEEP(*(.gm_b4)) . = 0x0970000 - 0x0610000; }
  .gm_d5 __image_base__ + 0x570000 : { KEEP(*(.gm_d5)) . = 0x09E0000 - 0x0970000; }
  .gm_b6 __image_base__ + 0x5E0000 : { KEEP(*(.gm_b6)) . = 0x0CB0000 - 0x09E0000; }
  .gm_d7 __image_base__ + 0x8B0000 : { KEEP(*(.gm_d7)) . = 0x0CE0000 - 0x0CB0000; }
  .gm_b8 __image_base__ + 0x8E0000 : { KEEP(*(.gm_b8)) . = 0x2280000 - 0x0CE0000; }
  .gm_d9 __image_base__ + 0x1E80000 : { KEEP(*(.gm_d9)) . = 0x2290000 - 0x2280000; }
  .gm_b10 __image_base__ + 0x1E90000 : { KEEP(*(.gm_b10)) . = 0x22A0000 - 0x2290000; }
