# Unity builds: each target's sources are compiled in batches, so that the
# headers a folder's files share (the standard library, Qt, GoogleTest, and
# the sanitizers' instrumentation of what they inline) are parsed and compiled
# once per batch instead of once per file. Two dozen files to a batch keep
# one compiler within a few gigabytes of memory under the sanitizers, and
# give most libraries a single batch.
option(TV_UNITY "Compile each target's sources in batches (unity build)" ON)
if(TV_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 24)
    # In a batch, a file's anonymous-namespace types (test fixtures, state
    # records) look to the compiler as if they came from a header that other
    # files could include; they cannot, so the warning says nothing there.
    add_compile_options(-Wno-subobject-linkage)
endif()

# tv_unity_alone(<folder> <file>...)
# Compiles the given files of <folder> (relative to the source root) on their
# own, outside the batches: their file-local names (constants, helpers in an
# anonymous namespace) repeat names of other files of the same target, which
# one batch cannot hold twice. Called from the top level once every folder is
# added.
function(tv_unity_alone folder)
    if(folder MATCHES "^tests/" AND NOT TV_BUILD_TESTS)
        return()
    endif()
    set(files)
    foreach(file IN LISTS ARGN)
        list(APPEND files ${CMAKE_SOURCE_DIR}/${folder}/${file})
    endforeach()
    set_source_files_properties(${files} DIRECTORY ${CMAKE_SOURCE_DIR}/${folder}
        PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# tv_unity_apart(<folder> GROUP <file>... [GROUP <file>...]...)
# The given files of <folder> repeat file-local names of other files of their
# target, so they cannot share its batches; the files of one GROUP repeat none
# of each other's and are compiled together, in a batch of their own. The
# target's other files keep batches of the usual size, in their usual order.
# Called from the top level once every folder is added.
function(tv_unity_apart folder)
    if(folder MATCHES "^tests/" AND NOT TV_BUILD_TESTS)
        return()
    endif()
    set(dir ${CMAKE_SOURCE_DIR}/${folder})
    set(apart)
    set(group 0)
    foreach(arg IN LISTS ARGN)
        if(arg STREQUAL "GROUP")
            math(EXPR group "${group} + 1")
        else()
            get_filename_component(file ${dir}/${arg} ABSOLUTE)
            list(APPEND apart ${file})
            set(group_of_${file} apart${group})
        endif()
    endforeach()

    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        get_target_property(sources ${target} SOURCES)
        get_target_property(source_dir ${target} SOURCE_DIR)
        if(NOT sources)
            continue()
        endif()
        set(owns FALSE)
        set(batched)
        foreach(source IN LISTS sources)
            if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
                continue()
            endif()
            get_filename_component(file ${source} ABSOLUTE BASE_DIR ${source_dir})
            if(file IN_LIST apart)
                set(owns TRUE)
            else()
                list(APPEND batched ${file})
            endif()
        endforeach()
        if(NOT owns)
            continue()
        endif()
        set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
        set(index 0)
        foreach(file IN LISTS batched)
            math(EXPR batch "${index} / ${CMAKE_UNITY_BUILD_BATCH_SIZE}")
            set_source_files_properties(${file} DIRECTORY ${source_dir}
                PROPERTIES UNITY_GROUP "${target}_batch${batch}")
            math(EXPR index "${index} + 1")
        endforeach()
        foreach(file IN LISTS apart)
            set_source_files_properties(${file} DIRECTORY ${source_dir}
                PROPERTIES UNITY_GROUP "${target}_${group_of_${file}}")
        endforeach()
    endforeach()
endfunction()
