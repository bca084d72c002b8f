# Runs tvprobe and tvsim with standard input or output that cannot be used:
# each must say so on standard error and exit with status 2.
#   cmake -DPROBE=... -DSIM=... -P RunIoFaults.cmake
# Each row: a shell command ($PROBE and $SIM set), then the text standard
# error must hold.
set(rows
    "\"$PROBE\" sort < /" "tvprobe: cannot read standard input: Is a directory"
    "\"$PROBE\" sort <&-" "tvprobe: cannot read standard input: Bad file descriptor"
    "printf '1m\\n' | \"$PROBE\" sort >&-" "tvprobe: cannot write standard output: Bad file descriptor"
    "\"$SIM\" --matches 1 --seed 1 --east-only >&-" "tvsim: cannot write standard output")
if(EXISTS /dev/full)
    list(APPEND rows
        "printf '1m\\n' | \"$PROBE\" sort > /dev/full" "tvprobe: cannot write standard output: No space left on device"
        "\"$SIM\" --matches 1 --seed 1 --east-only > /dev/full" "tvsim: cannot write standard output")
endif()
set(ENV{PROBE} "${PROBE}")
set(ENV{SIM} "${SIM}")
list(LENGTH rows count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET rows ${i} command)
    list(GET rows ${j} message)
    execute_process(
        COMMAND sh -c "${command}"
        RESULT_VARIABLE status
        OUTPUT_VARIABLE out
        ERROR_VARIABLE err)
    if(NOT status EQUAL 2)
        message(FATAL_ERROR "${command}: exited with ${status}, expected 2\n${err}")
    endif()
    string(FIND "${err}" "${message}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "${command}: standard error lacks '${message}':\n${err}")
    endif()
endforeach()
