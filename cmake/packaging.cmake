# Installation and the Debian package. Included at the end of the top-level CMakeLists.txt,
# after every install rule, since CPack packs what the install rules put in place.
#   cmake --install BUILD [--prefix DIR]   bin/lorapad, bin/lorapad-banner, their manual pages
#   cpack -G DEB (in BUILD)                 lorapad_VERSION_ARCH.deb with the same files and
#                                           Debian's changelog; needs LORAPAD_MAINTAINER,
#                                           LORAPAD_STATIC_LIBS=OFF and LORAPAD_BUILDFLAGS=ON

include(GNUInstallDirs)

set(lorapad_man_pages lorapad.1 lorapad-banner.1)
set(lorapad_root ${CMAKE_CURRENT_LIST_DIR}/..)

# Debian ships manual pages compressed; -n keeps the name and time out, so builds are repeatable.
find_program(LORAPAD_GZIP gzip)
if(LORAPAD_GZIP)
  set(lorapad_man_outputs)
  foreach(page ${lorapad_man_pages})
    set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${LORAPAD_GZIP}' -9nc '${lorapad_root}/docs/${page}' > '${out}'"
      DEPENDS ${lorapad_root}/docs/${page}
      COMMENT "Compressing ${page}"
      VERBATIM)
    list(APPEND lorapad_man_outputs ${out})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${lorapad_man_outputs})
  install(FILES ${lorapad_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  add_custom_target(man_pages)
  list(TRANSFORM lorapad_man_pages PREPEND ${lorapad_root}/docs/)
  install(FILES ${lorapad_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# Whatever builds a program builds its page, so an install after building only the programs
# finds everything it installs.
foreach(program lorapad banner)
  if(TARGET ${program})
    add_dependencies(${program} man_pages)
  endif()
endforeach()

# Debian's copyright file, in its machine-readable form, made from the licence at the root.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${lorapad_root}/LICENSE)
file(READ ${lorapad_root}/LICENSE lorapad_licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" lorapad_holder "${lorapad_licence}")
set(lorapad_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^.*Copyright \\(c\\) [^\n]+\n+" "" lorapad_terms "${lorapad_licence}")
string(STRIP "${lorapad_terms}" lorapad_terms)
string(REPLACE "\n\n" "\n.\n" lorapad_terms "${lorapad_terms}")
string(REPLACE "\n" "\n " lorapad_terms "${lorapad_terms}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/copyright CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: lorapad

Files: *
Copyright: ${lorapad_holder}
License: Expat

License: Expat
 ${lorapad_terms}
")
install(FILES ${lorapad_root}/README.md ${CMAKE_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(LORAPAD_MAINTAINER "" CACHE STRING "The Debian package's maintainer, \"Name <address>\"; the package build needs it")

# Debian's changelog, signed by the maintainer, so only a build for the package has one. A
# native package keeps it as changelog.gz, compressed as the manual pages are. The package also
# tells Debian's checker of the one report of it that is known to be false.
if(LORAPAD_MAINTAINER)
  install(FILES ${lorapad_root}/cmake/debian/lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME lorapad)
  configure_file(${lorapad_root}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
  if(LORAPAD_GZIP)
    set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
    add_custom_command(
      OUTPUT ${changelog}
      COMMAND sh -c "'${LORAPAD_GZIP}' -9nc '${CMAKE_BINARY_DIR}/debian/changelog' > '${changelog}'"
      DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
      COMMENT "Compressing the changelog"
      VERBATIM)
    add_custom_target(changelog ALL DEPENDS ${changelog})
    add_dependencies(man_pages changelog)
    install(FILES ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
  endif()
endif()

set(CPACK_PACKAGE_NAME lorapad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${LORAPAD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LORAPAD_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text editor with windows, menus and calculators for the terminal")
# CPack indents the lines by one blank and turns the empty one into " .": within 80 columns
# each line keeps to 79 characters here (Debian's checker wants them so).
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "lorapad is a full-screen text editor for the terminal with overlapping\n"
  "windows, a menu bar, a status line, the mouse, a clipboard window, find and\n"
  "replace, and calculator windows. It takes both the PC editing keys and the\n"
  "WordStar control keys.\n"
  "\n"
  "lorapad-banner is a separate little program that plays an animated colour\n"
  "banner.")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The dependencies are read from the binaries, which link the system's shared libraries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# lorapad becomes a choice of the editor alternative.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${lorapad_root}/cmake/debian/postinst ${lorapad_root}/cmake/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Checked when cpack runs, so that a build for installing needs neither.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_checks.cmake)
set(CPACK_LORAPAD_LINK_STATIC ${LORAPAD_LINK_STATIC})
set(CPACK_LORAPAD_BUILDFLAGS ${LORAPAD_BUILDFLAGS})

include(CPack)
