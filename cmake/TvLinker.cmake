# The linker: LLVM's lld where the machine has it (scripts/packages installs
# it). The sanitized test programs are large (60-90 MB with their line
# tables), and lld links one in about a third of the time the default linker
# takes. GCC's link-time optimisation needs the default linker's plugin, so a
# TV_LTO build keeps it.
option(TV_LLD "Link with lld where it is installed" ON)
if(TV_LLD AND NOT TV_LTO)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" TV_HAVE_LLD)
    if(TV_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
