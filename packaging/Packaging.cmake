# The installed program and its Debian package. Everything of the application folder goes under
# lib/vello (the program, vello-batch, "Task Environments", the add-in library, the help collection and
# the sample workbooks); bin/vello and bin/vello-batch are symlinks into it. Both programs find their
# application folder from /proc/self/exe, which resolves the symlink, so the folder is found either way.
#   cmake --build build --target package_files && (cd build && cpack -G DEB)  ->  vello_<version>_amd64.deb
include(GNUInstallDirs)
set(VELLO_APP_FOLDER ${CMAKE_INSTALL_LIBDIR}/vello)
# A Debian package keeps private program folders in /usr/lib/<name>, not in the multiarch folder.
if(CMAKE_INSTALL_LIBDIR MATCHES "^lib/")
  set(VELLO_APP_FOLDER lib/vello)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Samples.cmake)

# Theme icons in the usual sizes, drawn by the same painter code as the program's pictures.
if(VELLO_BUILD_GUI)
  set(VELLO_ICON_SIZES 16 32 48 64 128 256)
  set(VELLO_ICON_DIR ${CMAKE_BINARY_DIR}/packaging/icons)
  add_executable(vello_draw_theme_icons EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/tools/DrawThemeIcons.cpp)
  target_link_libraries(vello_draw_theme_icons PRIVATE Qt6::Gui)
  set(VELLO_ICON_FILES)
  foreach(size ${VELLO_ICON_SIZES})
    list(APPEND VELLO_ICON_FILES ${VELLO_ICON_DIR}/vello-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${VELLO_ICON_FILES}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:vello_draw_theme_icons> ${VELLO_ICON_DIR} ${VELLO_ICON_SIZES}
    DEPENDS vello_draw_theme_icons
    COMMENT "Drawing the theme icons"
    VERBATIM)
  add_custom_target(vello_theme_icons ALL DEPENDS ${VELLO_ICON_FILES})
endif()

# The manual page of vello-batch, gzipped as Debian installs manual pages.
set(VELLO_MAN_GZ ${CMAKE_BINARY_DIR}/packaging/vello-batch.1.gz)
add_custom_command(OUTPUT ${VELLO_MAN_GZ}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9 -n -c '${CMAKE_SOURCE_DIR}/docs/vello-batch.1' > '${VELLO_MAN_GZ}'"
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/vello-batch.1
  COMMENT "Compressing the vello-batch manual page"
  VERBATIM)
add_custom_target(vello_man_page ALL DEPENDS ${VELLO_MAN_GZ})

# Everything an install or a package takes from the build folder besides the programs.
add_custom_target(package_files)
add_dependencies(package_files vello-batch vello_man_page vello_samples)
if(VELLO_BUILD_GUI AND TARGET vello)
  add_dependencies(package_files vello vello_theme_icons)
endif()

# Relative symlinks made once in the build folder and installed as they are.
set(VELLO_LINK_DIR ${CMAKE_BINARY_DIR}/packaging/bin)
file(MAKE_DIRECTORY ${VELLO_LINK_DIR})
file(RELATIVE_PATH VELLO_BIN_TO_APP /${CMAKE_INSTALL_BINDIR} /${VELLO_APP_FOLDER})

install(TARGETS vello-batch RUNTIME DESTINATION ${VELLO_APP_FOLDER})
file(CREATE_LINK ${VELLO_BIN_TO_APP}/vello-batch ${VELLO_LINK_DIR}/vello-batch SYMBOLIC)
install(FILES ${VELLO_LINK_DIR}/vello-batch DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/Library/ DESTINATION ${VELLO_APP_FOLDER}/Library)
install(FILES ${CMAKE_BINARY_DIR}/packaging/vello-batch.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(DIRECTORY ${CMAKE_BINARY_DIR}/samples/ DESTINATION ${VELLO_APP_FOLDER}/samples
        FILES_MATCHING PATTERN "*.xlsx")

if(VELLO_BUILD_GUI AND TARGET vello)
  install(TARGETS vello RUNTIME DESTINATION ${VELLO_APP_FOLDER})
  file(CREATE_LINK ${VELLO_BIN_TO_APP}/vello ${VELLO_LINK_DIR}/vello SYMBOLIC)
  install(FILES ${VELLO_LINK_DIR}/vello DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The program ends at start-up when this folder is missing, so it is installed even when empty.
  install(DIRECTORY "${CMAKE_BINARY_DIR}/Task Environments/" DESTINATION "${VELLO_APP_FOLDER}/Task Environments"
          USE_SOURCE_PERMISSIONS)
  install(FILES ${CMAKE_BINARY_DIR}/help/vello.qhc ${CMAKE_BINARY_DIR}/help/vello.qch
          DESTINATION ${VELLO_APP_FOLDER}/help)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/vello.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  foreach(size ${VELLO_ICON_SIZES})
    install(FILES ${VELLO_ICON_DIR}/vello-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME vello.png)
  endforeach()
endif()

# The Debian package.
set(CPACK_PACKAGE_NAME vello)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VELLO")
set(CPACK_PACKAGE_CONTACT "VELLO developers <vello@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "teaching and analysis tool for judgment research")
set(CPACK_PACKAGE_DESCRIPTION
  "VELLO keeps study data in spreadsheet workbooks and runs descriptive statistics, signal detection
theory, fuzzy signal detection theory, the double-systems lens model and the skill score on them.
Every analysis writes a worksheet of live formulas, evaluated by VELLO's own spreadsheet engine.
vello-batch runs the same analyses without windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the libraries the programs link; what it cannot see are the plug-ins Qt loads at run
# time (the SQLite driver of the help) and the icon theme the desktop entry's icons go into.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite (>= 6.4), hicolor-icon-theme")
find_program(VELLO_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VELLO_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6widgets6 (>= 6.4), libqt6help6 (>= 6.4), libzip4, libexpat1, libreadstat1")
endif()
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
