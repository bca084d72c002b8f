# Runs tvprobe <VERB> on INPUT and checks its standard output against
# EXPECTED, its standard error against EXPECTED_ERRORS (empty when not given)
# and its exit status against STATUS.
#   cmake -DPROBE=... -DVERB=... -DINPUT=... -DEXPECTED=... [-DEXPECTED_ERRORS=...] -DSTATUS=...
#         -P RunTvprobe.cmake
execute_process(
    COMMAND ${PROBE} ${VERB}
    INPUT_FILE ${INPUT}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
set(expected_errors "")
if(DEFINED EXPECTED_ERRORS)
    file(READ ${EXPECTED_ERRORS} expected_errors)
endif()
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "tvprobe ${VERB} printed:\n${actual}\nexpected:\n${expected}\nstderr:\n${errors}")
endif()
if(NOT errors STREQUAL expected_errors)
    message(FATAL_ERROR "tvprobe ${VERB} wrote to standard error:\n${errors}\nexpected:\n${expected_errors}")
endif()
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "tvprobe ${VERB} exited with ${status}, expected ${STATUS}")
endif()
