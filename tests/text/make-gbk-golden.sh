#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the GBK library's golden texts beside this script, with glibc's iconv (a converter
# that is neither Qt's nor Windows'): gbk-golden.gbk holds every catalogue line and the cut
# rules' texts in GBK, one a line; gbk-golden.utf8 the same lines in UTF-8. Run it by hand after
# a catalogue changes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
catalogues=$here/../../data/catalogues
{
  for name in items item_params skills skill_params enemies main_story side_stories places \
    compendium; do
    tr -d '\r' <"$catalogues/$name.txt"
  done
  # The texts the cuts of names, descriptions and dialogue are tried with.
  printf '%s\n' '沐川ab' '沐川' 'abc沐' '沐' 'a' '第一行' '　沐川　' '读取当前对话' \
    '沐川 第一行　对话框' | iconv -f UTF-8 -t GBK
} >"$here/gbk-golden.gbk"
iconv -f GBK -t UTF-8 "$here/gbk-golden.gbk" >"$here/gbk-golden.utf8"
echo "$(wc -l <"$here/gbk-golden.gbk") lines"
