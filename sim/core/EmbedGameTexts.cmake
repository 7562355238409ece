# SPDX-License-Identifier: GPL-3.0-or-later
# Turns game texts into C++ byte strings at build time, so that the game core needs neither
# Qt nor iconv at run time (the Windows build has neither).
#   cmake -DMODE=texts -DINPUT=list.txt -DOUTPUT=header.h -P EmbedGameTexts.cmake
#     each line "kName text" of the UTF-8 list becomes kName, the text in GBK;
#   cmake -DMODE=files -DOUTPUT=header.h -DFILES="a.txt;b.txt" -P EmbedGameTexts.cmake
#     each file (GBK already) becomes kA_txt, its bytes as they are.
cmake_minimum_required(VERSION 3.25)

# "\xNN" escapes of the bytes given as hex pairs, cut into source lines.
function(escape_hex hex out)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
  string(REGEX REPLACE "((\\\\x[0-9a-f][0-9a-f]){48})" "\\1\"\n    \"" escaped "${escaped}")
  set(${out} "${escaped}" PARENT_SCOPE)
endfunction()

set(body "")
set(every "")
if(MODE STREQUAL "texts")
  set(gbk_file "${OUTPUT}.gbk")
  execute_process(COMMAND iconv -f UTF-8 -t GBK "${INPUT}"
                  OUTPUT_FILE "${gbk_file}" RESULT_VARIABLE failed ERROR_VARIABLE why)
  if(failed)
    message(FATAL_ERROR "cannot encode ${INPUT} in GBK: ${why}")
  endif()
  file(READ "${gbk_file}" hex HEX)
  file(REMOVE "${gbk_file}")
  # Byte by byte: a GBK trail byte is 0x40 or above, so 0x0a and 0x20 only ever end a line or
  # a name.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1;" bytes "${hex}")
  set(line "")
  foreach(byte IN LISTS bytes ITEMS 0a)
    if(NOT byte STREQUAL "0a")
      string(APPEND line "${byte}")
      continue()
    endif()
    string(SUBSTRING "${line}" 0 2 first)
    # "kName text": the name's bytes are those of an identifier, so the first 0x20 after
    # them is the space that ends it.
    string(REGEX MATCH "^((3[0-9]|4[1-9a-f]|5[0-9af]|6[1-9a-f]|7[0-9a])+)20(.*)$" pair "${line}")
    set(name_hex "${CMAKE_MATCH_1}")
    set(text_hex "${CMAKE_MATCH_3}")
    set(line "")
    if(first STREQUAL "23" OR NOT pair)  # a "#" comment or a blank line
      continue()
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\1;" name_bytes "${name_hex}")
    set(name "")
    foreach(b IN LISTS name_bytes)
      if(NOT b STREQUAL "")
        math(EXPR code "0x${b}")
        string(ASCII ${code} character)
        string(APPEND name "${character}")
      endif()
    endforeach()
    escape_hex("${text_hex}" escaped)
    string(LENGTH "${text_hex}" digits)
    math(EXPR length "${digits} / 2")
    string(APPEND body "inline constexpr std::string_view ${name}{\n    \"${escaped}\", ${length}};\n")
    string(APPEND every "    {\"${name}\", ${name}},\n")
  endforeach()
  # Every text by its name, for the test that holds them against another encoder.
  string(APPEND body "inline constexpr std::pair<std::string_view, std::string_view> kEveryText[] = {\n${every}};\n")
elseif(MODE STREQUAL "files")
  foreach(file IN LISTS FILES)
    get_filename_component(base "${file}" NAME)
    string(MAKE_C_IDENTIFIER "k${base}" name)
    file(READ "${file}" hex HEX)
    escape_hex("${hex}" escaped)
    string(LENGTH "${hex}" digits)
    math(EXPR length "${digits} / 2")
    string(APPEND body "inline constexpr std::string_view ${name}{\n    \"${escaped}\", ${length}};\n")
  endforeach()
else()
  message(FATAL_ERROR "MODE must be texts or files")
endif()

set(content "// Made by EmbedGameTexts.cmake at build time; do not edit.\n#pragma once\n\n#include <string_view>\n#include <utility>\n\nnamespace ${NAMESPACE} {\n\n${body}\n}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so that nothing is rebuilt for nothing.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${content}")
