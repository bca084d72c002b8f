# The linker of the sanitizer test build: LLVM's lld where the machine has it
# (scripts/packages installs it). The sanitized test programs are large
# (60-90 MB with their line tables), and lld links one in about a third of the
# time the default linker takes. The release build keeps the default linker:
# tvprobe's static link, which leaves the data protector's library out, links
# with it and not with lld.
option(TV_LLD "Link the sanitizer build with lld where it is installed" ON)
if(TV_LLD AND TV_SANITIZE)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "-fuse-ld=lld" TV_HAVE_LLD)
    if(TV_HAVE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()
