# Runs the lotfile tool as a user would.
#   LOTFILE  the tool
#   WORK     a scratch folder, made afresh

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(lot ${WORK}/data/a.lot)

# lotfile(<expected exit status> <stdin file> <args>...): runs the tool and
# leaves its output in `out` and `err`.
function(lotfile expected input)
  execute_process(COMMAND ${LOTFILE} ${ARGN} INPUT_FILE ${input}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc STREQUAL expected)
    message(FATAL_ERROR "lotfile ${ARGN}: exit ${rc}, expected ${expected}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_equal what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}:\n[${actual}]\nexpected\n[${expected}]")
  endif()
endfunction()

# Write, then read back: the password is scrambled in the file only.
set(fields "http://lotto.example/\nme@example.hu\nTitok123\n1 2 3 4 5\n\n\n\n\n6\n")
file(WRITE ${WORK}/fields.txt "${fields}")
lotfile(0 ${WORK}/fields.txt write ${lot})
# (compared in hex: reading a file as text would drop its CRs)
file(READ ${lot} bytes HEX)
string(HEX "http://lotto.example/\r\nme@example.hu\r\n#92#78#12#37#34#10#14#47\r\n1 2 3 4 5\r\n\r\n\r\n\r\n\r\n6\r\n" expected)
expect_equal("file written" "${bytes}" "${expected}")
lotfile(0 ${WORK}/fields.txt read ${lot})
expect_equal("fields read" "${out}" "${fields}")

# Failures: the message on standard error, exit status 1, nothing changed.
file(WRITE ${WORK}/short.txt "a\nb\nc\nd\ne\nf\ng\nh\n")
lotfile(1 ${WORK}/short.txt write ${lot})
expect_equal("short input" "${err}" "List index out of bounds (8)\n")

lotfile(1 ${WORK}/fields.txt read ${WORK}/data/missing.lot)
expect_equal("missing file" "${err}" "Cannot open file \"${WORK}/data/missing.lot\"\n")

file(MAKE_DIRECTORY ${WORK}/data/folder.lot)
lotfile(1 ${WORK}/fields.txt write ${WORK}/data/folder.lot)
expect_equal("folder as target" "${err}" "Cannot create file \"${WORK}/data/folder.lot\"\n")

lotfile(1 ${WORK}/fields.txt list ${lot})

file(READ ${lot} after HEX)
expect_equal("file after failures" "${after}" "${bytes}")
file(GLOB left RELATIVE ${WORK}/data ${WORK}/data/*)
expect_equal("files after failures" "${left}" "a.lot;folder.lot")

file(REMOVE_RECURSE ${WORK})
