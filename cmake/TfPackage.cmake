# The Debian package of the programs (scripts/package makes it with CPack):
# tallyforge_<version>_<arch>.deb, holding whatever the install rules beside
# each program's CMake file install.

# The one place where the project's licence is set, as an SPDX expression;
# empty while none has been chosen. The copyright file and the metainfo
# follow it.
set(TF_LICENSE "" CACHE STRING "The licence of Tallyforge as an SPDX expression; empty while none is chosen")
set(TF_PACKAGE_CONTACT "The Tallyforge project <tallyforge@example.org>" CACHE STRING
  "Who answers for the package (the project, never a person)")
# The day the version in project() was released; they change together.
set(TF_RELEASE_DATE 2026-12-29)

if(TF_LICENSE)
  set(TF_PROJECT_LICENSE "${TF_LICENSE}")
  set(tf_license_text " Tallyforge is licensed under ${TF_LICENSE}; the licence's text is at\n https://spdx.org/licenses/ under its identifier.")
else()
  # AppStream's and Debian's word for "no licence is granted".
  set(TF_PROJECT_LICENSE LicenseRef-proprietary)
  set(tf_license_text " No licence has been chosen for Tallyforge yet. Until one is, no right to copy,\n change or pass on this software is granted beyond using this package.")
endif()
# The metainfo file itself is under a permissive licence, as software
# catalogues need to merge it with others'.
set(TF_METADATA_LICENSE FSFAP)

set(tf_copyright "${PROJECT_BINARY_DIR}/package/copyright")
configure_file("${CMAKE_CURRENT_LIST_DIR}/TfPackageCopyright.in" "${tf_copyright}" @ONLY)
include(GNUInstallDirs)
install(FILES "${tf_copyright}" DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tallyforge)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallyforge)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${TF_PACKAGE_CONTACT}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "To-dos and notes you share, kept on this computer and synced")
# The summary is the synopsis line CPack puts above this.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tallyforge keeps lists of to-dos and notes in a local database and syncs
them with a server, so that they are there with or without a connection
and reach everyone a list is shared with.
.
The package holds the desktop program tallyforge, the command-line helper
tf for agent programs, and tf-server, a stand-in sync server for trying
the program out on this computer.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs load at run time, which no linked library names: the
# platform plugins beyond the X11 and offscreen ones, the SVG icon engine,
# the icon theme the symbols fall back to, and the Secret Service library
# the keychain opens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, adwaita-icon-theme, libsecret-1-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-wayland")
include(CPack)

# The layout of what the install rules install, with the desktop entry,
# the metainfo and the user unit validated (scripts/package-check --quick).
add_test(NAME TfPackageLayout COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/package-check" --quick "${PROJECT_BINARY_DIR}")
set_tests_properties(TfPackageLayout PROPERTIES TIMEOUT 120 SKIP_RETURN_CODE 77)
