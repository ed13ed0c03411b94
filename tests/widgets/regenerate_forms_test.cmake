# The committed form descriptions and program icon are the output of the
# glyph and designer tools: drawing the glyphs afresh and running the
# designer over each description must give it back byte for byte, and the
# icon drawn afresh must be app/kavora.ico.
#   cmake -DRUN=<wine-run> -DGLYPHS=<glyphs.exe> -DDESIGNER=<designer.exe>
#         -DSOURCE=<source dir> -DWORK=<scratch dir> -DDRIVE=<Z: or empty> -P regenerate_forms_test.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/glyphs)
execute_process(COMMAND ${RUN} ${GLYPHS} ${DRIVE}${WORK}/glyphs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "glyphs failed: ${rc}")
endif()
foreach(form TfJatek TfData)
  execute_process(COMMAND ${RUN} ${DESIGNER} ${DRIVE}${SOURCE}/forms/${form}.txt
                          ${DRIVE}${WORK}/glyphs ${DRIVE}${SOURCE}/forms/glyphs.map
                          ${DRIVE}${WORK}/${form}.txt
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "designer failed on ${form}: ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/forms/${form}.txt
                          ${WORK}/${form}.txt RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "forms/${form}.txt is not what the tools make of it "
                        "(make regenerate-forms and look at the difference)")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${SOURCE}/app/kavora.ico
                        ${WORK}/glyphs/kavora.ico RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "app/kavora.ico is not what the glyph tool draws (make forms)")
endif()
file(REMOVE_RECURSE ${WORK})
