// SPDX-License-Identifier: GPL-3.0-or-later
// One small input section for each of the game's sections in game-image.ld, so that each
// output section gets the kind it needs: "x" the game's code (its bytes in the file, mapped
// read-only and executable), "d" initialised data (its bytes are in the file and Wine maps
// them from it), "b" zero-filled (no bytes in the file: anonymous memory). The data writable.
asm(R"(
        .section .gm_x0,"xr"
        .byte 0
        .section .gm_d1,"dw"
        .byte 0
        .section .gm_b2,"bw"
        .zero 1
        .section .gm_d3,"dw"
        .byte 0
        .section .gm_b4,"bw"
        .zero 1
        .section .gm_d5,"dw"
        .byte 0
        .section .gm_b6,"bw"
        .zero 1
        .section .gm_d7,"dw"
        .byte 0
        .section .gm_b8,"bw"
        .zero 1
        .section .gm_d9,"dw"
        .byte 0
        .section .gm_b10,"bw"
        .zero 1
        .text
)");
