# Checks the layers of the source folders: a folder may include its own
# headers and those of folders in lower layers, folders of one layer may
# include one another in one direction only, and nothing may include a
# folder of a higher layer; every source folder but the tools, tests and
# benchmarks has a layer here. Run it as a script from the repository root:
#     cmake -DROOT=<repository> -P cmake/LayerCheck.cmake
# It lists every include that breaks the layers and fails when there is one.

cmake_minimum_required(VERSION 3.20)

if(NOT DEFINED ROOT)
    set(ROOT "${CMAKE_CURRENT_LIST_DIR}/..")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# Folder and layer, lowest first. A file belongs to the longest folder that
# holds it. Tools, tests and benchmarks sit above everything and are not
# checked.
set(layers
    platform:0
    rules:1
    records:1
    resources:1
    modules/netlib:1
    game:2
    picture:2
    characters:3
    modules/graphics:3
    game/engine:4
    sound:4
    net:4
    widgets:5
    editors:5
    shell:6
    screen:5
    net/ui:5
    chareditor:6
    ruletools:6
    data/generators:7
)

# Folders that sit above every layer and are not checked.
set(unchecked tools tests bench build)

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
set(edges "")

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
            endif()
            list(APPEND edges "${from}>${to}")
        endforeach()
    endforeach()
endforeach()

list(REMOVE_DUPLICATES edges)
foreach(edge IN LISTS edges)
    string(REPLACE ">" ";" pair "${edge}")
    list(GET pair 0 from)
    list(GET pair 1 to)
    if(from STRLESS to AND "${to}>${from}" IN_LIST edges)
        list(APPEND problems "${from} and ${to} include each other")
    endif()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers of the source folders are broken:\n  ${text}")
endif()
message(STATUS "Layers: every include goes to the same or a lower layer, and no two folders include each other")
