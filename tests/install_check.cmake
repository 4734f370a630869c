# Installs the build into a scratch prefix and starts the installed program
# headless from an unrelated directory: it must find its system files with
# no setting and reach the main menu.
set(prefix "${WORK}/install-check")
file(REMOVE_RECURSE "${prefix}")
file(MAKE_DIRECTORY "${prefix}/run")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${rc}")
endif()
foreach(f DEFAULT.MSG LIBRARY.MSG QDDEFINE.MSG QUARO1.MSG QDDEFINE.HLP)
  if(NOT EXISTS "${prefix}/share/qddefine/${f}")
    message(FATAL_ERROR "${f} was not installed")
  endif()
endforeach()
file(WRITE "${prefix}/keys" "4\r")
execute_process(COMMAND "${prefix}/bin/qddefine" --headless -R --screen-log "${prefix}/screen.log"
                WORKING_DIRECTORY "${prefix}/run"
                INPUT_FILE "${prefix}/keys"
                RESULT_VARIABLE rc TIMEOUT 30)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "installed program ended with ${rc}")
endif()
file(READ "${prefix}/screen.log" log)
if(NOT log MATCHES "\\(4\\)")
  message(FATAL_ERROR "installed program did not show the main menu:\n${log}")
endif()
