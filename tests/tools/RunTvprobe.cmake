# Runs tvprobe <VERB> on INPUT and checks its standard output against
# EXPECTED and its exit status against STATUS.
#   cmake -DPROBE=... -DVERB=... -DINPUT=... -DEXPECTED=... -DSTATUS=... -P RunTvprobe.cmake
execute_process(
    COMMAND ${PROBE} ${VERB}
    INPUT_FILE ${INPUT}
    OUTPUT_VARIABLE actual
    ERROR_VARIABLE errors
    RESULT_VARIABLE status)
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "tvprobe ${VERB} printed:\n${actual}\nexpected:\n${expected}\nstderr:\n${errors}")
endif()
if(NOT status STREQUAL STATUS)
    message(FATAL_ERROR "tvprobe ${VERB} exited with ${status}, expected ${STATUS}")
endif()
