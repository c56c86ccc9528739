# cmake -DBUILD=dir -DPREFIX=dir -DCOMPONENT=name -DEXPECTED="a;b" -P CheckInstall.cmake
# Installs the build (all of it but the components left out of a plain
# install, or one COMPONENT alone) into an empty PREFIX and fails unless the
# files there are exactly EXPECTED, relative to it.
file(REMOVE_RECURSE ${PREFIX})
set(only)
if(COMPONENT)
  set(only --component ${COMPONENT})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} ${only}
  OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} failed")
endif()
file(GLOB_RECURSE installed RELATIVE ${PREFIX} ${PREFIX}/*)
list(SORT installed)
list(SORT EXPECTED)
if(NOT installed STREQUAL EXPECTED)
  string(REPLACE ";" "\n  " installed "${installed}")
  string(REPLACE ";" "\n  " EXPECTED "${EXPECTED}")
  message(FATAL_ERROR "installed:\n  ${installed}\nexpected:\n  ${EXPECTED}")
endif()
