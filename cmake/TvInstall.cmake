# The install rules (the folders are those of cmake/TvInstallDirs.cmake).

# The read-only data folder must not land on or in the user's own data folder
# (TILVAR_HOME when set, $XDG_DATA_HOME/tilvar, ~/.local/share/tilvar as with
# the prefix ~/.local), nor the prefix inside it: the install would overwrite
# his characters with their statistics, or mix the program into his data.
string(CONFIGURE [[
    set(tv_user_folders "$ENV{HOME}/.local/share/tilvar")
    if("$ENV{XDG_DATA_HOME}" MATCHES "^/")
        list(APPEND tv_user_folders "$ENV{XDG_DATA_HOME}/tilvar")
    endif()
    if(NOT "$ENV{TILVAR_HOME}" STREQUAL "")
        # The program takes a relative TILVAR_HOME from its working folder.
        get_filename_component(tv_home "$ENV{TILVAR_HOME}" ABSOLUTE)
        list(APPEND tv_user_folders "${tv_home}")
    endif()
    get_filename_component(tv_target_data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@TV_INSTALL_DATA_DIR@" REALPATH)
    get_filename_component(tv_target_prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" REALPATH)
    foreach(tv_user_data IN LISTS tv_user_folders)
        get_filename_component(tv_user_data "${tv_user_data}" REALPATH)
        cmake_path(IS_PREFIX tv_user_data "${tv_target_data}" NORMALIZE tv_data_inside)
        cmake_path(IS_PREFIX tv_user_data "${tv_target_prefix}" NORMALIZE tv_prefix_inside)
        cmake_path(IS_PREFIX tv_target_data "${tv_user_data}" NORMALIZE tv_user_inside)
        if(tv_data_inside OR tv_prefix_inside OR tv_user_inside)
            message(FATAL_ERROR "Not installed: ${tv_target_data} overlaps ${tv_user_data}, the user's own data "
                "folder of the game. Choose another prefix (for example /usr/local or ~/opt/tilvar).")
        endif()
    endforeach()
]] tv_data_guard @ONLY)
install(CODE "${tv_data_guard}")

# The programs and the modules they load from their own folder.
install(TARGETS tilvar tvsim tvprobe tvnet RUNTIME DESTINATION ${TV_INSTALL_PROGRAM_DIR})
install(TARGETS tvgraphics tvnet_module LIBRARY DESTINATION ${TV_INSTALL_PROGRAM_DIR})

# The programs are started through links in bin/; a program finds its own
# folder (and so its modules and data) through the link.
file(RELATIVE_PATH tv_program_from_bin ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TV_INSTALL_PROGRAM_DIR})
foreach(program IN ITEMS tilvar tvsim tvprobe tvnet)
    install(CODE "
        set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
        message(STATUS \"Installing: \${link}\")
        file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        file(CREATE_LINK \"${tv_program_from_bin}/${program}\" \"\${link}\" SYMBOLIC)
        list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")")
endforeach()

# The read-only data folder the build assembled.
install(DIRECTORY ${TV_DATA_DIR}/ DESTINATION ${TV_INSTALL_DATA_DIR})

# What puts the game in the desktop's menu.
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/tilvar.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/desktop/org.tilvar.tilvar.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${TV_ICON_THEME_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
