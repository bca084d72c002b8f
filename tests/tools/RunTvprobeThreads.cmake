# Runs tvprobe shanten on one thread and on four over a file of many blocks of lines: the
# valid and invalid fixtures repeated, a line ended by CR LF, lines longer than any hand (one of
# them longer than a block of input) and a last line without its newline. Every run must print
# the expected lines and messages, numbered through the whole file, and exit with status 1.
#   cmake -DPROBE=... -DFIXTURES=<folder of the fixtures> -DWORK=<scratch folder> -P RunTvprobeThreads.cmake
set(repeats 800)
file(READ ${FIXTURES}/shanten_valid.in valid_in)
file(READ ${FIXTURES}/shanten_valid.out valid_out)
file(READ ${FIXTURES}/shanten_invalid.in invalid_in)
file(READ ${FIXTURES}/shanten_invalid.out invalid_out)
file(STRINGS ${FIXTURES}/shanten_invalid.err invalid_err)
string(REGEX MATCHALL "\n" valid_newlines "${valid_in}")
list(LENGTH valid_newlines valid_lines)
string(REGEX MATCHALL "\n" invalid_newlines "${invalid_in}")
list(LENGTH invalid_newlines invalid_lines)
math(EXPR unit_lines "${valid_lines} + ${invalid_lines}")

# The messages of one unit (valid then invalid lines), as line numbers within it and texts.
set(unit_numbers)
set(unit_messages)
foreach(message IN LISTS invalid_err)
    string(REGEX MATCH "^tvprobe: line ([0-9]+): (.*)$" matched "${message}")
    math(EXPR number "${CMAKE_MATCH_1} + ${valid_lines}")
    list(APPEND unit_numbers ${number})
    list(APPEND unit_messages "${CMAKE_MATCH_2}")
endforeach()
list(LENGTH unit_numbers unit_errors)
math(EXPR last_error "${unit_errors} - 1")

set(input "")
set(expected "")
set(expected_errors "")
set(line 0)
macro(add_units)
    foreach(r RANGE 1 ${repeats})
        string(APPEND input "${valid_in}${invalid_in}")
        string(APPEND expected "${valid_out}${invalid_out}")
        foreach(e RANGE 0 ${last_error})
            list(GET unit_numbers ${e} number)
            list(GET unit_messages ${e} message)
            math(EXPR at "${line} + ${number}")
            string(APPEND expected_errors "tvprobe: line ${at}: ${message}\n")
        endforeach()
        math(EXPR line "${line} + ${unit_lines}")
    endforeach()
endmacro()
macro(add_line text output)
    string(APPEND input "${text}")
    string(APPEND expected "${output}\n")
    math(EXPR line "${line} + 1")
endmacro()
macro(add_too_long bytes)
    string(REPEAT "x" ${bytes} junk)
    add_line("${junk}\n" "error")
    string(APPEND expected_errors "tvprobe: line ${line}: longer than 4096 bytes\n")
endmacro()

add_units()
add_line("123m456p789s1122z\r\n" "0 4 8")
add_too_long(70000)
add_too_long(4097)
add_units()
add_line("123m456p789s1122z" "0 4 8")

file(WRITE ${WORK}/threads.in "${input}")
# The file is read as a file and through a pipe (which hands it over in pieces of its own).
foreach(threads IN ITEMS 1 4)
    foreach(from IN ITEMS file pipe)
        set(run "tvprobe --threads ${threads} shanten, input from a ${from}")
        if(from STREQUAL "file")
            execute_process(
                COMMAND ${PROBE} --threads ${threads} shanten
                INPUT_FILE ${WORK}/threads.in
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULT_VARIABLE status)
        else()
            execute_process(
                COMMAND ${CMAKE_COMMAND} -E cat ${WORK}/threads.in
                COMMAND ${PROBE} --threads ${threads} shanten
                OUTPUT_VARIABLE actual
                ERROR_VARIABLE errors
                RESULTS_VARIABLE statuses)
            list(GET statuses 1 status)
        endif()
        if(NOT actual STREQUAL expected)
            file(WRITE ${WORK}/threads-${threads}-${from}.out "${actual}")
            message(FATAL_ERROR "${run}: other lines than expected (in ${WORK}/threads-${threads}-${from}.out)")
        endif()
        if(NOT errors STREQUAL expected_errors)
            file(WRITE ${WORK}/threads-${threads}-${from}.err "${errors}")
            message(FATAL_ERROR "${run}: other messages than expected (in ${WORK}/threads-${threads}-${from}.err)")
        endif()
        if(NOT status EQUAL 1)
            message(FATAL_ERROR "${run}: exited with ${status}, expected 1")
        endif()
    endforeach()
endforeach()
file(REMOVE ${WORK}/threads.in)

# A thread count out of range is a usage error.
execute_process(COMMAND ${PROBE} --threads 0 shanten INPUT_FILE ${FIXTURES}/shanten_valid.in
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT status EQUAL 2)
    message(FATAL_ERROR "tvprobe --threads 0 exited with ${status}, expected 2")
endif()
