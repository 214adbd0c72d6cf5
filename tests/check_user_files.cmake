# A test program started by hand, without CTest's environment, never touches the user's own
# files: with HOME pointing at a stand-in home that holds a user's shared files and preferences
# (under ~/.cache and ~/.local/share, and under the XDG folders a desktop may set), each program
# runs its tests and leaves the home exactly as it found it.
#   cmake -DPROGRAMS=<program;program> -DWORK=<scratch folder> -DSUPPRESSIONS=<lsan.supp> -P check_user_files.cmake
set(home "${WORK}/user_files/home")
file(REMOVE_RECURSE "${WORK}/user_files")
set(seeds
  "${home}/.cache/Kestova/shared/20240101-000000-000-0/Statement_A100.pdf"
  "${home}/.local/share/Kestova/preferences.json"
  "${home}/desktop-cache/Kestova/shared/20240101-000000-000-1/Clients.pdf"
  "${home}/desktop-data/Kestova/preferences.json")
foreach(seed ${seeds})
  file(WRITE "${seed}" "the user's own")
endforeach()
file(GLOB_RECURSE before LIST_DIRECTORIES true RELATIVE "${home}" "${home}/*")

# Only what a developer's shell would hold: no TMPDIR or XDG folders of CTest's making. The
# sanitizers keep their options (they are not locations).
set(common --unset=TMPDIR --unset=XDG_CONFIG_HOME --unset=XDG_STATE_HOME "HOME=${home}" QT_QPA_PLATFORM=offscreen
  "LSAN_OPTIONS=suppressions=${SUPPRESSIONS}:print_suppressions=0" "ASAN_OPTIONS=detect_leaks=1")
foreach(program ${PROGRAMS})
  foreach(desktop unset set)
    if(desktop STREQUAL "set")
      set(folders "XDG_CACHE_HOME=${home}/desktop-cache" "XDG_DATA_HOME=${home}/desktop-data")
    else()
      set(folders --unset=XDG_CACHE_HOME --unset=XDG_DATA_HOME)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env ${common} ${folders} "${program}"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${program} (XDG folders ${desktop}) failed (${rc}):\n${out}\n${err}")
    endif()
    foreach(seed ${seeds})
      if(NOT EXISTS "${seed}")
        message(FATAL_ERROR "${program} (XDG folders ${desktop}) removed the user's ${seed}")
      endif()
      file(READ "${seed}" content)
      if(NOT content STREQUAL "the user's own")
        message(FATAL_ERROR "${program} (XDG folders ${desktop}) changed the user's ${seed}")
      endif()
    endforeach()
    file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE "${home}" "${home}/*")
    if(NOT after STREQUAL before)
      list(REMOVE_ITEM after ${before})
      message(FATAL_ERROR "${program} (XDG folders ${desktop}) wrote into the user's home: ${after}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${WORK}/user_files")
