# Installation of the manual pages and the Debian package. Included at the end of the top-level
# CMakeLists.txt, after every install rule, since CPack packs what the install rules put in place.
#   cmake --install BUILD [--prefix DIR]   bin/lorapad, bin/banner, share/man/man1/*.1.gz
#   cpack -G DEB (in BUILD)                 lorapad_VERSION_ARCH.deb with the same files

include(GNUInstallDirs)

set(lorapad_man_pages lorapad.1 banner.1)
set(lorapad_docs_dir ${CMAKE_CURRENT_LIST_DIR}/../docs)

# Debian ships manual pages compressed; -n keeps the name and time out, so builds are repeatable.
find_program(LORAPAD_GZIP gzip)
if(LORAPAD_GZIP)
  set(lorapad_man_outputs)
  foreach(page ${lorapad_man_pages})
    set(out ${CMAKE_BINARY_DIR}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND sh -c "'${LORAPAD_GZIP}' -9nc '${lorapad_docs_dir}/${page}' > '${out}'"
      DEPENDS ${lorapad_docs_dir}/${page}
      COMMENT "Compressing ${page}"
      VERBATIM)
    list(APPEND lorapad_man_outputs ${out})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${lorapad_man_outputs})
  install(FILES ${lorapad_man_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  list(TRANSFORM lorapad_man_pages PREPEND ${lorapad_docs_dir}/)
  install(FILES ${lorapad_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${lorapad_docs_dir}/../README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME lorapad)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
if(NOT CPACK_PACKAGE_CONTACT)
  set(CPACK_PACKAGE_CONTACT "lorapad maintainers <lorapad@localhost>")
endif()
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text editor with windows, menus and calculators for the terminal")
# CPack indents the lines and turns the empty one into " .".
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "lorapad is a full-screen text editor for the terminal with overlapping windows, a menu bar,\n"
  "a status line, the mouse, a clipboard window, find and replace, and calculator windows. It\n"
  "takes both the PC editing keys and the WordStar control keys.\n"
  "\n"
  "banner is a separate little program that plays an animated colour banner.")
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

# The ncursesw and C++ run-time dependencies: read from the binaries where dpkg-shlibdeps is
# installed (dpkg-dev), otherwise the packages of Debian 12 and its relatives.
find_program(LORAPAD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(LORAPAD_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # ncursesw is linked in where its static library was found; the terminal descriptions it
  # reads at run time are the system's.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "ncurses-base")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6")
endif()

include(CPack)
