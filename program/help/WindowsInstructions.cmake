# SPDX-License-Identifier: GPL-3.0-or-later
# The instructions of the Windows build: the Linux text with what only Linux has (ptrace and
# setcap, Wine prefixes) told as it is on Windows. A Linux text that no longer holds a passage
# replaced here fails the build, so the two cannot drift apart unnoticed.
# cmake -DINPUT=instructions.txt -DPERMISSIONS=windows-permissions.txt -DOUTPUT=... -P this
file(READ ${INPUT} text)
file(READ ${PERMISSIONS} permissions)

function(replace_passage from to)
  string(FIND "${text}" "${from}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${INPUT} no longer holds the passage: ${from}")
  endif()
  string(REPLACE "${from}" "${to}" replaced "${text}")
  set(text "${replaced}" PARENT_SCOPE)
endfunction()

replace_passage("本修改器在 Linux 桌面上与游戏同时运行" "本修改器在 Windows 上与游戏同时运行")
replace_passage("    找到了游戏窗口，但 Linux 不允许修改器读取游戏内存。"
  "    找到了游戏窗口，但 Windows 不允许修改器读取游戏内存。")
replace_passage("- 注册表工具修改的是游戏所在 Wine 前缀里的注册表，见“杂项修改”页。"
  "- 注册表工具修改的是本机注册表，见“杂项修改”页。")
replace_passage("- 修改的是游戏所在 Wine 前缀里的注册表（system.reg）：已连接游戏时
  用游戏的 WINEPREFIX，否则用启动修改器时的 WINEPREFIX，都未设置时
  为 ~/.wine。操作前请先备份该前缀中的 system.reg。
- Wine 在该前缀有程序运行时把注册表留在内存里，退出时会覆盖文件，
  这时按钮不会写入，只提示“注意”：请先关闭游戏和该前缀中的所有程序
  （可用 wineserver -k），再按按钮。
" "- 修改的是本机注册表 HKEY_LOCAL_MACHINE 中游戏的项（32 位游戏看到的
  位置）。写入需要以管理员身份运行修改器；没有权限时按钮不会写入，
  只提示“注意”。操作前可用 regedit 导出该项备份。
")
replace_passage("路径按游戏看到的样子写入：
  前缀 drive_c 里的文件夹写成 C:\\...，其它文件夹写成 Z:\\...。" "")

# The sections on permissions and Wine, to the end, become the Windows ones.
string(FIND "${text}" "四、读取游戏内存的权限" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${INPUT} no longer has the section on permissions")
endif()
string(SUBSTRING "${text}" 0 ${at} text)
file(WRITE ${OUTPUT}.new "${text}${permissions}")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
