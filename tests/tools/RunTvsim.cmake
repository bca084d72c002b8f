# Runs tvsim twice with the same seed, on one worker and on four: both runs must end without an
# error and print the same lines, the closing speed line aside.
#   cmake -DSIM=... -DMATCHES=... -DSEED=... [-DEXTRA=...] -P RunTvsim.cmake
set(threads_first 1)
set(threads_second 4)
foreach(run IN ITEMS first second)
    execute_process(
        COMMAND ${SIM} --matches ${MATCHES} --seed ${SEED} ${EXTRA} --threads ${threads_${run}}
        OUTPUT_VARIABLE out_${run}
        ERROR_VARIABLE err_${run}
        RESULT_VARIABLE status_${run})
    if(NOT status_${run} EQUAL 0)
        message(FATAL_ERROR "tvsim exited with ${status_${run}}:\n${out_${run}}\n${err_${run}}")
    endif()
    string(REGEX REPLACE "[^\n]* matches per second\n$" "" out_${run} "${out_${run}}")
endforeach()
if(NOT out_first STREQUAL out_second)
    message(FATAL_ERROR "tvsim printed different results for one seed on 1 and 4 workers:\n${out_first}\n---\n${out_second}")
endif()
string(REGEX MATCHALL "match [0-9]+:" lines "${out_first}")
list(LENGTH lines played)
if(NOT played EQUAL MATCHES)
    message(FATAL_ERROR "tvsim reported ${played} matches, expected ${MATCHES}:\n${out_first}")
endif()
message(STATUS "${out_first}")
