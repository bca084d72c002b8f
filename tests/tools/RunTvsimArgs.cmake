# Runs tvsim with each bad command line: each must be refused with status 2
# and a message naming the fault, before any match is played.
#   cmake -DSIM=... -P RunTvsimArgs.cmake
# Each row: the arguments (separated by |), then the text standard error must hold.
set(rows
    "--matches| 5" "--matches takes a whole number from 1 to 10000000, not ' 5'"
    "--matches|+1" "--matches takes a whole number from 1 to 10000000, not '+1'"
    "--matches|0" "--matches takes a whole number from 1 to 10000000, not '0'"
    "--matches|0x10" "not '0x10'"
    "--matches|10000001" "not '10000001'"
    "--matches|5 " "not '5 '"
    "--matches|99999999999999999999" "not '99999999999999999999'"
    "--seed|-0" "--seed takes a whole number from 0 to 4294967295, not '-0'"
    "--seed|4294967296" "not '4294967296'"
    "--seed" "--seed needs a number"
    "--matches|1|--matches|2" "--matches given twice"
    "--seed|1|--seed|1" "--seed given twice"
    "--engine|--engine" "--engine given twice"
    "--east-only|--east-only" "--east-only given twice"
    "--threads|0" "--threads takes a whole number from 1 to 256, not '0'"
    "--threads|2|--threads|2" "--threads given twice"
    "--fast" "unknown option '--fast'"
    "a|b|c|d|e" "at most 4 character files")
list(LENGTH rows count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET rows ${i} joined)
    list(GET rows ${j} message)
    string(REPLACE "|" ";" arguments "${joined}")
    execute_process(
        COMMAND ${SIM} ${arguments}
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT status EQUAL 2 OR NOT out STREQUAL "")
        message(FATAL_ERROR "tvsim ${joined}: exited with ${status}, expected 2 and no output\n${out}${err}")
    endif()
    string(FIND "${err}" "tvsim: " prefix)
    string(FIND "${err}" "${message}" at)
    if(NOT prefix EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "tvsim ${joined}: standard error lacks '${message}':\n${err}")
    endif()
endforeach()
