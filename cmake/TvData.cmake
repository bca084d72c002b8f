# The data folder the build assembles: the source data/ tree plus every file a
# generator makes (pictures, characters, faces, voices, sounds, music, help).
# The program run from the build folder, the scripts and the tests read it
# through TILVAR_DATA (or find it themselves, see records/DataFolders.h).
#
#   TV_DATA_DIR          the assembled folder, ${CMAKE_BINARY_DIR}/data
#   tv_data              the target that brings it up to date (part of ALL)
#
# tv_add_data(<target>
#     OUTPUTS <paths relative to the data folder>...
#     COMMAND <command> [<args>...]
#     [DEPENDS <files or targets>...])
#   Runs the command when one of its outputs is missing or older than what it
#   depends on, and makes tv_data wait for it. The command writes the outputs
#   itself; it finds the folder in the environment variable TILVAR_DATA_OUT
#   (the same as TV_DATA_DIR), and it may be given ${TV_DATA_DIR}/... paths as
#   arguments. Outputs must not collide with files of the source data/ tree.

set(TV_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(TV_DATA_SOURCE_DIR ${CMAKE_SOURCE_DIR}/data)

# Every source file is copied when it changed; new files are picked up by the
# next configure, which CONFIGURE_DEPENDS runs on its own.
file(GLOB_RECURSE tv_data_sources CONFIGURE_DEPENDS RELATIVE ${TV_DATA_SOURCE_DIR} ${TV_DATA_SOURCE_DIR}/*)
# The sources of the built-in content and their generators (data/CMakeLists.txt)
# are not data: only what the generators make goes into the folder. Nor are the
# desktop entry and metainfo, which go to the desktop's own folders.
list(FILTER tv_data_sources EXCLUDE REGEX "^(characters|desktop|faces|generators|voices)/|^CMakeLists\\.txt$|^help/[^/]*\\.tsv$")
set(tv_data_copies)
foreach(rel IN LISTS tv_data_sources)
    add_custom_command(
        OUTPUT ${TV_DATA_DIR}/${rel}
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${TV_DATA_SOURCE_DIR}/${rel} ${TV_DATA_DIR}/${rel}
        DEPENDS ${TV_DATA_SOURCE_DIR}/${rel}
        VERBATIM)
    list(APPEND tv_data_copies ${TV_DATA_DIR}/${rel})
endforeach()
add_custom_target(tv_data_sources ALL DEPENDS ${tv_data_copies})
add_custom_target(tv_data ALL)
add_dependencies(tv_data tv_data_sources)
file(MAKE_DIRECTORY ${TV_DATA_DIR})

function(tv_add_data target)
    cmake_parse_arguments(ARG "" "" "OUTPUTS;COMMAND;DEPENDS" ${ARGN})
    if(NOT ARG_OUTPUTS OR NOT ARG_COMMAND)
        message(FATAL_ERROR "tv_add_data(${target}) needs OUTPUTS and COMMAND")
    endif()
    set(outputs)
    foreach(rel IN LISTS ARG_OUTPUTS)
        list(APPEND outputs ${TV_DATA_DIR}/${rel})
    endforeach()
    add_custom_command(
        OUTPUT ${outputs}
        COMMAND ${CMAKE_COMMAND} -E env TILVAR_DATA_OUT=${TV_DATA_DIR} QT_QPA_PLATFORM=offscreen ${ARG_COMMAND}
        DEPENDS ${ARG_DEPENDS}
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS ${outputs})
    add_dependencies(tv_data ${target})
endfunction()

# The program folder: the program and the modules it loads from beside
# itself (the graphics module, the network library) are built into it.
set(TV_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
file(MAKE_DIRECTORY ${TV_PROGRAM_DIR})
