# SPDX-License-Identifier: MIT
# The Debian package: `cpack -G DEB` in a build folder configured with the prefix /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME launch)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Launch developers")
set(CPACK_PACKAGE_CONTACT "The Launch developers <launch@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small, fast file launcher")
set(CPACK_PACKAGE_DESCRIPTION
    "Launch shows one fixed-size window: a drive selector and a folder list on
the left, the files of the folder on show on the right, and a Run button.
Double-clicking a file, or selecting it and pressing Run, starts a program or
opens a document in the desktop's default application for its type.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/launch/launch)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# The libraries the binary links, computed from it by dpkg-shlibdeps. What the program loads at
# run time only where it is there is recommended, not required: the Wayland platform plugin (on
# X11, and under XWayland, the X11 one that comes with libqt6gui6 serves) and Qt's own
# translations (without them Qt's buttons, and so the program's boxes, are in English).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")
# The binary is stripped, its debug symbols go to a launch-dbgsym package beside it.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/dbgsym.cmake)

include(CPack)
