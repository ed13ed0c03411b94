# cmake -DEXE=kavora.exe -DSTRIP=strip -DREADME=OLVASSEL.txt -DSTAGE=dir
#       -DZIP=out.zip -P pack.cmake
# Packs the program, the help page beside it and the read-me, turned from
# UTF-8 into code page 1250 with CR LF.
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
execute_process(COMMAND ${STRIP} --strip-all -o ${STAGE}/kavora.exe ${EXE} COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND iconv -f UTF-8 -t CP1250 ${README} OUTPUT_VARIABLE text
                COMMAND_ERROR_IS_FATAL ANY)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/OLVASSEL.txt "${text}")

get_filename_component(bin ${EXE} DIRECTORY)
file(COPY ${bin}/Kavora.html DESTINATION ${STAGE})

get_filename_component(zipdir ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zipdir})
file(REMOVE ${ZIP})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip kavora.exe Kavora.html OLVASSEL.txt
                WORKING_DIRECTORY ${STAGE} COMMAND_ERROR_IS_FATAL ANY)
