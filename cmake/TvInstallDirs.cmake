# Where `cmake --install` puts the program (cmake/TvInstall.cmake):
#
#   <prefix>/lib/tilvar/            tilvar, tvsim, tvprobe, tvnet and the
#                                   graphics and network modules, which the
#                                   programs load from their own folder
#   <prefix>/bin/                   links to the four programs
#   <prefix>/share/tilvar/          the read-only data folder
#   <prefix>/share/applications/    the desktop entry
#   <prefix>/share/metainfo/        the AppStream metainfo
#   <prefix>/share/icons/hicolor/   the icon
#
# The installed program finds its data folder from its own folder, so the
# prefix may be chosen at install time (cmake --install <build> --prefix P).
include(GNUInstallDirs)

# A private program folder, as distributions keep one (not a library folder:
# nothing in it is meant for other programs to link).
set(TV_INSTALL_PROGRAM_DIR lib/tilvar)
set(TV_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/tilvar)
set(TV_INSTALL_FULL_DATA_DIR ${CMAKE_INSTALL_FULL_DATADIR}/tilvar)
file(RELATIVE_PATH TV_INSTALL_DATA_FROM_PROGRAM
    ${CMAKE_INSTALL_PREFIX}/${TV_INSTALL_PROGRAM_DIR} ${TV_INSTALL_FULL_DATA_DIR})
