# Runs the layer check on small made-up trees: a tree whose includes all run
# down must pass, and each tree that breaks the layers must fail with the
# reason named. Run as a script:
#     cmake -DCHECK=<cmake/LayerCheck.cmake> -DWORK=<scratch folder> -P LayerCheckTest.cmake

cmake_minimum_required(VERSION 3.20)

# name | what the check must say ("" when it must pass) | file>include,include | ...
set(cases
    "IncludesThatRunDownPass||platform/A.h|rules/B.h>platform/A.h|records/R.cpp>records/R.h,platform/A.h|records/R.h|shell/S.h>records/R.h,rules/B.h|shell/modes/M.cpp>shell/S.h|tests/shell/T.cpp>shell/S.h,tests/records/U.h|tests/records/U.h"
    "AnIncludeUpFails|includes game/G.h from a higher layer (game above records)|records/R.h>game/G.h|game/G.h"
    "AnIncludeAcrossALayerFails|includes rules/B.h from its own layer (rules beside records)|records/R.h>rules/B.h|rules/B.h"
    "TwoFoldersOfALayerIncludingEachOtherFail|includes chareditor/C.h from its own layer|editors/E.h>chareditor/C.h|chareditor/C.h>editors/E.h"
    "ALibraryIncludingATestFails|includes tests/screen/H.h from a higher layer (tests above screen)|screen/V.cpp>tests/screen/H.h|tests/screen/H.h"
    "AFolderWithoutALayerFails|newfolder/X.cpp: its folder has no layer|newfolder/X.cpp>platform/A.h|platform/A.h"
)

set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(POP_FRONT fields name expected)
    set(root "${WORK}/${name}")
    file(REMOVE_RECURSE "${root}")
    foreach(file IN LISTS fields)
        string(REPLACE ">" ";" parts "${file}")
        list(POP_FRONT parts path)
        set(text "#pragma once\n")
        if(parts)
            string(REPLACE "," ";" includes "${parts}")
            foreach(included IN LISTS includes)
                string(APPEND text "#include \"${included}\"\n")
            endforeach()
        endif()
        file(WRITE "${root}/${path}" "${text}")
    endforeach()
    execute_process(COMMAND "${CMAKE_COMMAND}" -DROOT=${root} -P "${CHECK}"
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            list(APPEND failures "${name}: the check failed a tree that keeps the layers:\n${output}")
        endif()
    else()
        string(FIND "${output}" "${expected}" at)
        if(result EQUAL 0 OR at EQUAL -1)
            list(APPEND failures "${name}: the check did not fail with \"${expected}\":\n${output}")
        endif()
    endif()
endforeach()

if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
endif()
list(LENGTH cases count)
message(STATUS "The layer check judged all ${count} trees right")
