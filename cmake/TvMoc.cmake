# The automatic moc step runs moc through a small wrapper (cmake/tvmoc.in)
# that leaves out the toolkit's and the compiler's include folders: moc then
# reads only the class's own header and this project's headers it includes,
# about sixty times faster, writing the same code.
#
# tv_fast_moc() is called at the end of the top level, once every target is
# defined: it gives each target that uses the automatic moc the wrapper.
function(tv_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        tv_collect_targets(${sub} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(tv_fast_moc)
    find_package(Qt6 QUIET COMPONENTS Core)
    if(NOT TARGET Qt6::moc)
        return()
    endif()
    get_target_property(TV_QT_MOC Qt6::moc IMPORTED_LOCATION)
    if(NOT TV_QT_MOC)
        return()
    endif()
    set(TV_SOURCE_DIR ${CMAKE_SOURCE_DIR})
    set(TV_BINARY_DIR ${CMAKE_BINARY_DIR})
    set(wrapper ${CMAKE_BINARY_DIR}/tvmoc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/tvmoc.in ${wrapper} @ONLY
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    tv_collect_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target IN LISTS targets)
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
        endif()
    endforeach()
endfunction()
