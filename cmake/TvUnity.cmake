# Unity builds: each target's sources are compiled in batches, so that the
# headers a folder's files share (the standard library, Qt, GoogleTest, and
# the sanitizers' instrumentation of what they inline) are parsed and compiled
# once per batch instead of once per file. A dozen files to a batch keeps one
# compiler within a few gigabytes of memory under the sanitizers.
option(TV_UNITY "Compile each target's sources in batches (unity build)" ON)
if(TV_UNITY)
    set(CMAKE_UNITY_BUILD ON)
    set(CMAKE_UNITY_BUILD_BATCH_SIZE 12)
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
