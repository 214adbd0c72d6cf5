# Build speed: precompiled headers shared between targets and a fast linker.
#
# Three header sets are compiled once each and reused by every target of their kind
# (target_precompile_headers REUSE_FROM): the application library's, the test programs' and
# the host's. Reuse needs identical compile options, so targets that reuse a set must not add
# compile options of their own; -Winvalid-pch turns a silently ignored header set into a warning.

option(KESTOVA_PCH "Precompile the common Qt, QCoro and JSON headers" ON)

# The headers nearly every source includes: the standard library pieces, Qt Core/Gui/Network,
# QCoro and the JSON library.
set(KESTOVA_PCH_CORE
  <algorithm> <chrono> <functional> <memory> <optional> <string> <utility> <vector>
  <QByteArray> <QDate> <QDateTime> <QList> <QObject> <QPointer> <QString> <QStringList>
  <QTimer> <QUrl> <QVariant>
  <QNetworkAccessManager> <QNetworkReply> <QNetworkRequest>
  <QCoro/QCoroTask> <QCoro/QCoroNetworkReply> <QCoro/QCoroTimer> <QCoro/QCoroSignal>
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
