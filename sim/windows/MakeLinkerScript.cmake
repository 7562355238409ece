# SPDX-License-Identifier: GPL-3.0-or-later
# The linker's own default script for Windows programs, with the game's data sections
# (game-image.ld) put first and the program's code moved above them.
#   cmake -DLINKER=ld -DGAME_SECTIONS=game-image.ld -DOUTPUT=image.ld -P MakeLinkerScript.cmake
execute_process(COMMAND ${LINKER} --verbose OUTPUT_VARIABLE verbose RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${LINKER} --verbose failed")
endif()
string(FIND "${verbose}" "==================================================" first)
string(FIND "${verbose}" "==================================================" last REVERSE)
if(first EQUAL -1 OR last LESS_EQUAL first)
  message(FATAL_ERROR "${LINKER} printed no default script")
endif()
math(EXPR begin "${first} + 50")
math(EXPR length "${last} - ${begin}")
string(SUBSTRING "${verbose}" ${begin} ${length} script)
set(text_line
    "  .text  __image_base__ + ( __section_alignment__ < 0x1000 ? . : __section_alignment__ ) :")
string(FIND "${script}" "${text_line}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the default script of ${LINKER} places .text differently")
endif()
file(READ "${GAME_SECTIONS}" game_sections)
string(REPLACE "${text_line}" "${game_sections}  .text ALIGN(__section_alignment__) :" script
               "${script}")
file(WRITE "${OUTPUT}" "${script}")
