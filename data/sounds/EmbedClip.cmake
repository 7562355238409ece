# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the bytes of one file as a C++ array definition, for #include.
#   cmake -DINPUT=<file> -DOUTPUT=<file> -DARRAY=<name> -P EmbedClip.cmake
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes to a line: "0x52, 0x49, ...".
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1, " bytes "${bytes}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f], ){16})" "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}"
  "// Generated from ${name} by EmbedClip.cmake; do not edit.\n"
  "constexpr unsigned char ${ARRAY}[${size}] = {\n${bytes}\n};\n")
