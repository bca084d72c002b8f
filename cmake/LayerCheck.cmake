# Checks the layers of the source folders: a folder may include its own
# headers and those of folders in lower layers, never those of a folder of its
# own layer or a higher one. So every include runs down, and no chain of
# includes between folders can come back to where it began. Every source
# folder has a layer here, the programs, tests and benchmarks included. Run it
# as a script from the repository root:
#     cmake -DROOT=<repository> -P cmake/LayerCheck.cmake
# It lists every include that breaks the layers and fails when there is one.

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED ROOT)
    set(ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Folder and layer, lowest first. A file belongs to the longest folder that
# holds it: a subfolder not named here (shell/modes, rules/tablegen,
# tools/tvshot, tests/<folder>) is part of its parent.
set(layers
    # The headless core: plain C++ on the standard library.
    platform:0
    rules:1
    records:1
    picture:1
    sound:1
    modules/netlib:1
    game:2
    modules/graphics:2
    characters:3
    engine:4
    data/generators:4
    net:5
    # The window program on Qt Widgets.
    widgets:6
    resources:6
    editors:7
    chareditor:7
    screen:8
    net/ui:9
    ruletools:9
    shell:10
    # The command-line programs, the tests and the benchmarks.
    tools:11
    tests:12
    bench:13
)

# Folders that hold no sources of the program.
set(unchecked build)

# Includes known to break the layers, each as "file>included" until the
# change that removes it (none at present).
set(known "")

set(folders "")
foreach(entry IN LISTS layers)
    string(REPLACE ":" ";" pair "${entry}")
    list(GET pair 0 folder)
    list(GET pair 1 layer)
    list(APPEND folders "${folder}")
    set("layer_${folder}" "${layer}")
endforeach()

# The checked folder that holds a path relative to the root; empty when none.
function(owning_folder path out)
    set(best "")
    string(LENGTH "" bestLength)
    foreach(folder IN LISTS folders)
        string(LENGTH "${folder}" length)
        string(FIND "${path}" "${folder}/" at)
        if(at EQUAL 0 AND length GREATER bestLength)
            set(best "${folder}")
            set(bestLength ${length})
        endif()
    endforeach()
    set(${out} "${best}" PARENT_SCOPE)
endfunction()

set(problems "")

# Every source file outside the unchecked folders belongs to a listed folder,
# so that a new folder cannot slip past the check.
file(GLOB_RECURSE everySource RELATIVE "${ROOT}" "${ROOT}/*.h" "${ROOT}/*.cpp")
foreach(source IN LISTS everySource)
    string(REGEX REPLACE "/.*$" "" top "${source}")
    if(top IN_LIST unchecked OR top MATCHES "^build" OR top MATCHES "^[.]" OR NOT source MATCHES "/")
        continue()
    endif()
    owning_folder("${source}" from)
    if(from STREQUAL "")
        list(APPEND problems "${source}: its folder has no layer in cmake/LayerCheck.cmake")
    endif()
endforeach()
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources RELATIVE "${ROOT}" "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        owning_folder("${source}" from)
        if(NOT from STREQUAL folder)
            continue()
        endif()
        file(STRINGS "${ROOT}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+/[^\"]+\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" included "${line}")
            owning_folder("${included}" to)
            if(to STREQUAL "" OR to STREQUAL from OR "${source}>${included}" IN_LIST known)
                continue()
            endif()
            if(layer_${to} GREATER layer_${from})
                list(APPEND problems "${source}: includes ${included} from a higher layer (${to} above ${from})")
            elseif(layer_${to} EQUAL layer_${from})
                list(APPEND problems "${source}: includes ${included} from its own layer (${to} beside ${from})")
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers of the source folders are broken:\n  ${text}")
endif()
message(STATUS "Layers: every include between folders goes to a lower layer")
