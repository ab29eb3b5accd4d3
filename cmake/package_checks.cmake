# Read by cpack before it packs: the package build refuses what would make a wrong package.
if(NOT CPACK_DEBIAN_PACKAGE_MAINTAINER)
  message(FATAL_ERROR
    "The package needs a maintainer: configure the build with "
    "-DLORAPAD_MAINTAINER=\"Name <address>\" (the person or team who answers for the package).")
endif()
if(CPACK_LORAPAD_LINK_STATIC)
  message(FATAL_ERROR
    "The package depends on the system's shared libraries, but this build links them in: "
    "configure it with -DLORAPAD_STATIC_LIBS=OFF.")
endif()
if(NOT CPACK_LORAPAD_BUILDFLAGS)
  message(FATAL_ERROR
    "The package is built with the distribution's hardening flags, but this build has none: "
    "configure it with -DLORAPAD_BUILDFLAGS=ON.")
endif()
find_program(LORAPAD_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT LORAPAD_DPKG_SHLIBDEPS)
  message(FATAL_ERROR "The package's dependencies are read by dpkg-shlibdeps: install dpkg-dev.")
endif()
