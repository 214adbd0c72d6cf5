# The Windows check refuses the GCC-only builtins MSVC lacks: a use planted in a folder the
# Windows build compiles fails it and is named, a mention in a line comment does not, and the
# sources themselves hold none.
#   cmake -DSCRIPT=<scripts/check-win32> -DROOT=<source root> -DWORK=<scratch folder> -P check_win32_builtins.cmake
function(run_check folder)
  execute_process(COMMAND "${SCRIPT}" --builtins-only "${folder}" RESULT_VARIABLE rc OUTPUT_VARIABLE out
    ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

set(tree "${WORK}/win32_builtins")
file(REMOVE_RECURSE "${tree}")
file(WRITE "${tree}/app/core/sum.cpp"
  "// Not __builtin_add_overflow nor __int128: qAddOverflow.\nbool f(long a, long b, long *r) { return qAddOverflow(a, b, r); }\n")
file(WRITE "${tree}/tests/test.cpp" "__int128 tests_are_not_built_for_windows;\n")
run_check("${tree}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "A tree without GCC-only builtins was refused:\n${err}")
endif()

foreach(place "app/core/util/sum.h" "host/main.cpp" "modules/http/engine.cpp")
  foreach(use "if (__builtin_add_overflow(a, b, &c)) return;" "__builtin_mul_overflow(a, b, &c);"
      "__builtin_sub_overflow(a, b, &c);" "unsigned __int128 wide = 0;")
    file(REMOVE_RECURSE "${tree}/app/core/util" "${tree}/host" "${tree}/modules")
    file(WRITE "${tree}/${place}" "void g() { ${use} } // fine\n")
    run_check("${tree}")
    if(rc EQUAL 0)
      message(FATAL_ERROR "Not refused in ${place}: ${use}")
    endif()
    if(NOT err MATCHES "${place}:1:")
      message(FATAL_ERROR "The refusal does not name ${place}:1:\n${err}")
    endif()
  endforeach()
endforeach()
file(REMOVE_RECURSE "${tree}")

run_check("${ROOT}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The sources use GCC-only builtins:\n${err}")
endif()
