# The install rules (the folders are those of cmake/TvInstallDirs.cmake).

# The read-only data folder must not land on the user's own data folder
# ($XDG_DATA_HOME/tilvar, else ~/.local/share/tilvar, as with the prefix
# ~/.local): the install would overwrite his characters with their statistics.
string(CONFIGURE [[
    set(tv_user_data "$ENV{XDG_DATA_HOME}")
    if(NOT tv_user_data MATCHES "^/")
        set(tv_user_data "$ENV{HOME}/.local/share")
    endif()
    get_filename_component(tv_user_data "${tv_user_data}/tilvar" REALPATH)
    get_filename_component(tv_target_data "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/@TV_INSTALL_DATA_DIR@" REALPATH)
    if(tv_target_data STREQUAL tv_user_data)
        message(FATAL_ERROR "Not installed: ${tv_target_data} is the user's own data folder of the game. "
            "Choose another prefix (for example /usr/local or ~/opt/tilvar).")
    endif()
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
