# tv_embed_text(<target> <file> <name>): compiles the bytes of a data file
# into <target>, where the code reads them through
#     namespace tvembed { std::string_view <name>(); }
# The bytes stand in the generated source's text, so a changed file rebuilds
# it and a compiler cache sees the change. Run as a script (-P) this file
# writes that source: -DIN=<file> -DOUT=<source> -DNAME=<name>.

if(CMAKE_SCRIPT_MODE_FILE)
    file(READ "${IN}" hex HEX)
    string(LENGTH "${hex}" length)
    set(body "")
    set(at 0)
    while(at LESS length)
        string(SUBSTRING "${hex}" ${at} 64 chunk)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" chunk "${chunk}")
        string(APPEND body "    \"${chunk}\"\n")
        math(EXPR at "${at} + 64")
    endwhile()
    if(body STREQUAL "")
        set(body "    \"\"\n")
    endif()
    get_filename_component(source_name "${IN}" NAME)
    set(text "// Generated from ${source_name} by cmake/TvEmbedText.cmake; do not edit.\n")
    string(APPEND text "#include <string_view>\n\nnamespace tvembed\n{\nnamespace\n{\n")
    string(APPEND text "constexpr char k${NAME}Bytes[] =\n${body};\n} // namespace\n\n")
    string(APPEND text "std::string_view ${NAME}() { return {k${NAME}Bytes, sizeof k${NAME}Bytes - 1}; }\n")
    string(APPEND text "} // namespace tvembed\n")
    file(WRITE "${OUT}.tmp" "${text}")
    file(RENAME "${OUT}.tmp" "${OUT}")
    return()
endif()

set(TV_EMBED_TEXT_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

function(tv_embed_text target file name)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embed/${target}-${name}.cpp)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/embed
        COMMAND ${CMAKE_COMMAND} -DIN=${file} -DOUT=${out} -DNAME=${name} -P ${TV_EMBED_TEXT_SCRIPT}
        DEPENDS ${file} ${TV_EMBED_TEXT_SCRIPT}
        COMMENT "Embedding ${name}"
        VERBATIM)
    set_source_files_properties(${out} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    target_sources(${target} PRIVATE ${out})
endfunction()
