# Build speed: precompiled headers shared between targets, batched (unity) compilation of the
# application library and a fast linker.
#
# Three header sets are compiled once each and reused by every target of their kind
# (target_precompile_headers REUSE_FROM): the application library's, the test programs' and
# the host's. Reuse needs identical compile options, so targets that reuse a set must not add
# compile options of their own; -Winvalid-pch turns a silently ignored header set into a warning.

option(KESTOVA_PCH "Precompile the common Qt, QCoro and JSON headers" ON)

# The headers nearly every source includes: the standard library pieces, Qt Core/Gui,
# QCoro and the JSON library.
set(KESTOVA_PCH_CORE
  <algorithm> <chrono> <functional> <memory> <optional> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QList> <QObject> <QPointer> <QString> <QStringList>
  <QTimer> <QUrl> <QVariant>
  <QCoro/QCoroTask> <QCoro/QCoroTimer> <QCoro/QCoroSignal>
  <nlohmann/json.hpp>)
# ... and the widgets the screens are built from.
set(KESTOVA_PCH_WIDGETS
  <QApplication> <QDialog> <QFrame> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit>
  <QPainter> <QPushButton> <QScrollArea> <QToolButton> <QVBoxLayout> <QWidget>)
set(KESTOVA_PCH_TESTS <QSignalSpy> <QTest>)

if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_compile_options(-Winvalid-pch)
endif()

# kestova_precompile(target SET core|widgets|tests) compiles the header set for the target;
# kestova_precompile(target REUSE other) reuses the one compiled for another target.
function(kestova_precompile target)
  if(NOT KESTOVA_PCH)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SET;REUSE" "" ${ARGN})
  if(ARG_REUSE)
    target_precompile_headers(${target} REUSE_FROM ${ARG_REUSE})
    # A program's moc sources are included by its own .cpp files, which leaves the generated
    # mocs_compilation.cpp empty: loading the header set for it would cost seconds per program.
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      get_target_property(binary_dir ${target} BINARY_DIR)
      set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
    return()
  endif()
  set(headers ${KESTOVA_PCH_CORE})
  if(ARG_SET STREQUAL "widgets" OR ARG_SET STREQUAL "tests")
    list(APPEND headers ${KESTOVA_PCH_WIDGETS})
  endif()
  if(ARG_SET STREQUAL "tests")
    list(APPEND headers ${KESTOVA_PCH_TESTS})
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Unity build: the library's sources are compiled in batches, each batch one translation unit,
# so the headers, the precompiled header set and the inline and template code they share are
# read and generated once per batch instead of once per source. A file-local name (anonymous
# namespace or static) must therefore be unique across the library. Sources with compile
# definitions of their own are compiled alone. Turn it off for quicker rebuilds of one file.
option(KESTOVA_UNITY "Compile the application library's sources in batches" ON)
set(KESTOVA_UNITY_BATCH 16 CACHE STRING "Sources per batch of the unity build")
if(KESTOVA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ takes every source of a batch for a header and then warns about each coroutine frame
  # that holds a value of a file-local type. Set for all targets: shared precompiled headers
  # need identical options.
  add_compile_options(-Wno-subobject-linkage)
endif()

function(kestova_unity target)
  if(KESTOVA_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${KESTOVA_UNITY_BATCH})
  endif()
endfunction()

# The fastest linker at hand: mold, then lld, then the compiler's default.
if(NOT MSVC AND NOT DEFINED KESTOVA_LINKER)
  include(CheckLinkerFlag)
  foreach(candidate mold lld)
    string(TOUPPER "KESTOVA_HAVE_LD_${candidate}" have)
    check_linker_flag(CXX "-fuse-ld=${candidate}" ${have})
    if(${have})
      set(KESTOVA_LINKER ${candidate} CACHE STRING "Linker passed to -fuse-ld (empty: the default)")
      break()
    endif()
  endforeach()
endif()
if(KESTOVA_LINKER)
  add_link_options(-fuse-ld=${KESTOVA_LINKER})
endif()

# Modules: libraries of the application's own that hold what only a few screens need (the PDF
# engine, the PDF viewer) together with the large libraries they link, loaded on first use
# (app/core/platform/lazy_library.h and modules.h) so that start-up does not load them.
#
#   kestova_module(kestova_pdf_engine poppler_engine.cpp LIBS Qt6::Gui PkgConfig::POPPLER_QT6)
#
# A module is built into data/ beside the application library and with it. It links only what
# it names (never the application library) and exports only what its sources mark Q_DECL_EXPORT:
# one extern "C" entry that hands out the interface the application declares.
function(kestova_module name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/app)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(WIN32)
    set_target_properties(${name} PROPERTIES PREFIX "")
  else()
    set_target_properties(${name} PROPERTIES PREFIX "lib" SUFFIX ".so")
  endif()
  add_dependencies(app ${name})
endfunction()

# kestova_runtime_library(var library): the absolute path a library found by pkg-config (given
# as its development link, such as /usr/lib/x86_64-linux-gnu/libzip.so) is loaded from at run
# time: its folder and its SONAME. For a C library the application loads on first use. Given a
# pkg-config target's list of link libraries, the first is taken (the library itself).
# On Windows the import library (zip.lib) names the DLL, which is kept beside the program: the
# DLL's file name alone is given, and the loader looks for it in the program's folder.
function(kestova_runtime_library var libraries)
  list(GET libraries 0 library)
  if(WIN32)
    get_filename_component(stem "${library}" NAME_WE)
    set(${var} "${stem}.dll" PARENT_SCOPE)
    return()
  endif()
  get_filename_component(folder "${library}" DIRECTORY)
  get_filename_component(file "${library}" NAME)
  if(CMAKE_READELF)
    execute_process(COMMAND "${CMAKE_READELF}" -d "${library}" OUTPUT_VARIABLE dynamic
      RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND dynamic MATCHES "Library soname: \\[([^]]+)\\]")
      set(file "${CMAKE_MATCH_1}")
    endif()
  endif()
  set(${var} "${folder}/${file}" PARENT_SCOPE)
endfunction()
