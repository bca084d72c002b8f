# tv_add_test(<name> SOURCES <files...> LIBS <libs...>)
# One GoogleTest executable whose cases are registered with CTest one by one.
# Tests read the data folder the build assembles (cmake/TvData.cmake).
function(tv_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "TILVAR_DATA=${TV_DATA_DIR}")
endfunction()

# tv_add_benchmark(<name> SOURCES <files...> LIBS <libs...>)
function(tv_add_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
