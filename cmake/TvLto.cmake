# Link-time optimisation of release builds: the linker inlines across the rules, game and
# thinking libraries (a computer seat's turn decision and whole simulated matches run about a
# quarter faster). It makes every release link much slower, so it is off unless asked for.
option(TV_LTO "Link-time optimisation for release builds" OFF)
if(TV_LTO)
    include(CheckIPOSupported)
    check_ipo_supported(RESULT TV_LTO_SUPPORTED OUTPUT TV_LTO_ERROR LANGUAGES C CXX)
    if(TV_LTO_SUPPORTED)
        set(CMAKE_INTERPROCEDURAL_OPTIMIZATION_RELEASE ON)
    else()
        message(WARNING "TV_LTO: this compiler cannot optimise at link time: ${TV_LTO_ERROR}")
    endif()
endif()
