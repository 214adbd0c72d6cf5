# Fails when a compile definition holds an absolute path of this source or build tree. Such a path
# differs between clones, so the compiler cache cannot share their objects: pass the path at
# run time, or relative to the build directory.
#   cmake -DCOMMANDS=<compile_commands.json> -DROOTS=<folder>;<folder> -P check_definitions.cmake
file(READ "${COMMANDS}" commands)
set(found "")
foreach(root ${ROOTS})
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${root}")
  # The value may start with escaped quotes: -DNAME=\\\"/root/...\\\" in the JSON text.
  string(REGEX MATCHALL "-D[A-Za-z0-9_]+=[\\\\\"]*${pattern}[^ ]*" hits "${commands}")
  list(APPEND found ${hits})
endforeach()
if(found)
  list(REMOVE_DUPLICATES found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "Compile definitions with a path of this tree:\n  ${text}")
endif()
