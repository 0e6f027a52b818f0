# Installing the game and packaging it as a .deb.
#
# `cmake --install` puts the program in bin/, the content in share/veltra/content, the desktop
# entry in share/applications and the icon in share/icons/hicolor/256x256/apps (GNUInstallDirs
# names each). The program finds its content beside itself (a build tree), relative to its own
# folder (an installed or unpacked tree, wherever it was put), then in the install prefix.
include(GNUInstallDirs)

set(VELTRA_INSTALL_CONTENT_DIR ${CMAKE_INSTALL_DATADIR}/veltra/content)

# Tells TARGET where to look for the content (see app/content_location.h), and links the source
# tree's content/ beside it, so that a build runs with the content it was built from.
function(veltra_content_lookup target)
    file(RELATIVE_PATH from_program ${CMAKE_INSTALL_FULL_BINDIR}
         ${CMAKE_INSTALL_PREFIX}/${VELTRA_INSTALL_CONTENT_DIR})
    target_compile_definitions(${target} PRIVATE
        VELTRA_CONTENT_FROM_PROGRAM="${from_program}"
        VELTRA_INSTALLED_CONTENT="${CMAKE_INSTALL_PREFIX}/${VELTRA_INSTALL_CONTENT_DIR}")
    set(beside ${CMAKE_BINARY_DIR}/content)
    if(IS_SYMLINK ${beside})
        file(READ_SYMLINK ${beside} linked)
        if(NOT linked STREQUAL "${CMAKE_SOURCE_DIR}/content")
            file(REMOVE ${beside})
        endif()
    endif()
    if(NOT EXISTS ${beside})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/content ${beside} SYMBOLIC)
    endif()
endfunction()

# The install rules of the program TARGET, its content, desktop entry and icon.
function(veltra_install_game target)
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${VELTRA_INSTALL_CONTENT_DIR})
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/veltra.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/veltra.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endfunction()

# `cpack -G DEB` builds veltra_<version>_<arch>.deb. Its dependencies are the Debian packages of
# the shared libraries the program links (dpkg-shlibdeps works them out, so a new library needs no
# edit here) and those it opens by path: the interface fonts.
function(veltra_debian_package)
    set(CPACK_PACKAGE_NAME veltra)
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Single-player bus-driving game")
    set(CPACK_PACKAGE_DESCRIPTION
        "Drive a bus round a town, take passengers aboard at the halts and set them down for their fares; buy buses and maps, and upgrade them in the garage.")
    set(CPACK_PACKAGE_CONTACT "Veltra Bus developers <veltra-bus@example.org>")
    set(CPACK_GENERATOR DEB)
    # The package installs where this build was configured to install, so that the program's
    # install-prefix lookup names the package's folders (configure with -DCMAKE_INSTALL_PREFIX=/usr).
    set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION games)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
    include(CPack)
endfunction()
