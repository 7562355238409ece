# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the clip generator into WORK_DIR and compares its output with the
# committed clips in CLIP_DIR.
#   cmake -DPYTHON=... -DSCRIPT=... -DCLIP_DIR=... -DWORK_DIR=... -P CheckClipGenerator.cmake
file(REMOVE_RECURSE "${WORK_DIR}")
execute_process(COMMAND "${PYTHON}" "${SCRIPT}" "${WORK_DIR}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "generate_clips.py failed: ${result}")
endif()
foreach(clip OnSound.wav OffSound.wav)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${CLIP_DIR}/${clip}"
                          "${WORK_DIR}/${clip}" RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${clip} differs from what generate_clips.py writes now")
  endif()
endforeach()
