# The population count (std::popcount, the hand analysis's commonest bit operation) compiles to
# one instruction where the build machine has it. Elsewhere, or with TV_POPCOUNT_INSTRUCTION
# off (a program meant for older processors), it stays the compiler's portable routine.
option(TV_POPCOUNT_INSTRUCTION "Use the popcount instruction when the build machine has it" ON)
set(TV_POPCOUNT_FLAGS "")
if(TV_POPCOUNT_INSTRUCTION AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$"
   AND NOT CMAKE_CROSSCOMPILING)
    include(CheckCXXSourceRuns)
    set(CMAKE_REQUIRED_FLAGS -mpopcnt)
    check_cxx_source_runs("
        int main()
        {
            __builtin_cpu_init();
            return __builtin_cpu_supports(\"popcnt\") ? 0 : 1;
        }" TV_HAVE_POPCOUNT_INSTRUCTION)
    unset(CMAKE_REQUIRED_FLAGS)
    if(TV_HAVE_POPCOUNT_INSTRUCTION)
        set(TV_POPCOUNT_FLAGS -mpopcnt)
    endif()
endif()

# tv_use_popcount(<target>): the target's own sources count bits with the instruction.
function(tv_use_popcount target)
    if(TV_POPCOUNT_FLAGS)
        target_compile_options(${target} PRIVATE ${TV_POPCOUNT_FLAGS})
    endif()
endfunction()
