# cmake -DZIP=package.zip -DWORK=dir -DRUN=wine-run -DTEST=test.exe -DDRIVE=Z:
#       -P unpack_and_test.cmake
# Unpacks the package into a fresh WORK/kavora and runs the test with the
# folder's Windows name in KAVORA_UNPACKED.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/kavora)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${ZIP} WORKING_DIRECTORY ${WORK}/kavora
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "/" "\\" folder "${DRIVE}${WORK}/kavora")
set(ENV{KAVORA_UNPACKED} "${folder}")
execute_process(COMMAND ${RUN} ${TEST} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the package test failed (${rc})")
endif()
file(REMOVE_RECURSE ${WORK})
