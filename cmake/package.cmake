# The Debian package of both programs: `cmake --build <build dir> --target package`.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "tarnwell")
set(CPACK_PACKAGE_VENDOR "The Tarnwell developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Tarnwell developers <tarnwell@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "search lists of packet-radio BBSs on a text screen")
set(CPACK_PACKAGE_DESCRIPTION
    "Tarnwell searches a plain-text list of packet-radio bulletin-board systems,
one per line, by route, state, city, grid square, zip code or part of an
H-route, on a full 80x25 text screen, and writes the results and the unused
lines to files. tarnwell-find runs the same searches from the command line.")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

# The libraries the programs link (ncurses and libcups among them) are found by
# dpkg-shlibdeps, which CPack runs with the help of `file`. Without those tools
# the usual Debian names are declared instead.
find_program(TARNWELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TARNWELL_FILE_COMMAND file)
if(TARNWELL_DPKG_SHLIBDEPS AND TARNWELL_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  message(STATUS "dpkg-shlibdeps or file missing: the package declares its dependencies by name")
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libgcc-s1, libstdc++6, libncursesw6, libtinfo6, libcups2")
endif()

include(CPack)

if(TARNWELL_TESTS)
  add_test(NAME package_deb
           COMMAND bash ${CMAKE_SOURCE_DIR}/tests/package/check_deb.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
