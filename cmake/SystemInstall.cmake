# What a system install (the Debian package) puts under the prefix, where the program looks for it
# (platform/system/ProgramFolders.h): the programs in bin, the face helper in libexec/pacebook,
# the help file in share/pacebook; beside them the manual pages, the launcher and the icons as
# `make run` installs them, the AppStream metainfo and pacebook-log's bash completion.
# `cmake --install` installs what the targets of PACEBOOK_PACKAGE_TARGETS built.

set(PACEBOOK_PACKAGE_TARGETS pacebook pacebook-log pacebook-faces pacebook_help pacebook_icons
    pacebook_manual_pages pacebook_desktop_files)
# Where the software centres fetch the README's pictures of the screens from.
set(PACEBOOK_SCREENSHOTS_URL "https://pacebook.example.org/screenshots"
    CACHE STRING "The public folder of docs/screenshots, for the AppStream metainfo")
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(PACEBOOK_LAUNCHER ${CMAKE_BINARY_DIR}/pacebook.desktop)
add_custom_command(
    OUTPUT ${PACEBOOK_LAUNCHER}
    COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/install.sh launcher ${PACEBOOK_LAUNCHER}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/install.sh
    COMMENT "Writing the launcher")
set(PACEBOOK_METAINFO ${CMAKE_BINARY_DIR}/org.pacebook.PaceBook.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/org.pacebook.PaceBook.metainfo.xml.in
    ${PACEBOOK_METAINFO} @ONLY)
add_custom_target(pacebook_desktop_files DEPENDS ${PACEBOOK_LAUNCHER})

install(TARGETS pacebook pacebook-log RUNTIME DESTINATION bin)
install(TARGETS pacebook-faces RUNTIME DESTINATION libexec/pacebook)
install(FILES ${PACEBOOK_HELP_FILE} DESTINATION share/pacebook)
install(FILES ${CMAKE_SOURCE_DIR}/help/pacebook.1 ${PACEBOOK_LOG_MANUAL_PAGE}
    DESTINATION share/man/man1)
install(FILES ${PACEBOOK_LAUNCHER} DESTINATION share/applications)
install(FILES ${PACEBOOK_METAINFO} DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/pacebook-log.bash-completion
    DESTINATION share/bash-completion/completions RENAME pacebook-log)
foreach(size IN LISTS PACEBOOK_ICON_SIZES)
    install(FILES ${PACEBOOK_ICON_DIR}/pacebook-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME pacebook.png)
endforeach()
