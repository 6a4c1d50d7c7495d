# The Debian package of both programs: `cmake --build <build dir> --target package`.
# What Debian's policy asks of it, and lintian checks: compressed manual
# pages, a machine-readable copyright file and a Debian changelog under
# /usr/share/doc/tarnwell/, directories 0755 and files 0644.

include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The changelog's top entry is the version packaged: a new version needs its entry.
set(TARNWELL_DEBIAN_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
file(STRINGS ${TARNWELL_DEBIAN_CHANGELOG} _changelog_top LIMIT_COUNT 1)
if(NOT _changelog_top MATCHES "^tarnwell \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "the top entry of cmake/debian/changelog is \"${_changelog_top}\"; "
                      "add an entry for version ${PROJECT_VERSION}")
endif()

# gzip -9n of `source` into the build tree, installed to `destination`.
function(tarnwell_install_gzipped source destination)
  get_filename_component(_name ${source} NAME)
  set(_gzipped ${CMAKE_BINARY_DIR}/package/${_name}.gz)
  add_custom_command(
    OUTPUT ${_gzipped}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${source} -DOUTPUT=${_gzipped} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gzip_file.cmake
    DEPENDS ${source} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gzip_file.cmake
    COMMENT "Compressing ${_name}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TARNWELL_GZIPPED_FILES ${_gzipped})
  install(FILES ${_gzipped} DESTINATION ${destination})
endfunction()

tarnwell_install_gzipped(${PROJECT_SOURCE_DIR}/man/tarnwell.1 ${CMAKE_INSTALL_MANDIR}/man1)
tarnwell_install_gzipped(${PROJECT_SOURCE_DIR}/man/tarnwell-find.1 ${CMAKE_INSTALL_MANDIR}/man1)
tarnwell_install_gzipped(${PROJECT_SOURCE_DIR}/man/tarnwell-list.1 ${CMAKE_INSTALL_MANDIR}/man1)
tarnwell_install_gzipped(${PROJECT_SOURCE_DIR}/man/tarnwell-bbs.1 ${CMAKE_INSTALL_MANDIR}/man1)
tarnwell_install_gzipped(${TARNWELL_DEBIAN_CHANGELOG} ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
get_property(_gzipped_files GLOBAL PROPERTY TARNWELL_GZIPPED_FILES)
add_custom_target(tarnwell_package_files ALL DEPENDS ${_gzipped_files})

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
lines to files. tarnwell-find runs the same searches from the command line;
tarnwell-list builds such lists from the data that BBS software keeps,
and checks them; tarnwell-bbs, run by a LinFBB BBS as a server, answers
the same searches for the BBS's users by mail.")
set(CPACK_DEBIAN_PACKAGE_SECTION "hamradio")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The libraries the programs link (ncurses among them) are found by
# dpkg-shlibdeps, which CPack runs with the help of `file`, so a library
# linked later joins the Depends line by itself. Without those tools the
# Debian names below are declared instead: a new library goes on this list.
set(TARNWELL_DEBIAN_FALLBACK_DEPENDS libc6 libncursesw6 libtinfo6)
# The print spooler's client library is loaded when a job starts, not linked
# (src/print/cups_library.cpp), so dpkg-shlibdeps cannot see it: it is
# always named here, with the version dpkg-shlibdeps gave for its functions
# when they were linked.
set(TARNWELL_DEBIAN_LOADED_DEPENDS "libcups2 (>= 1.7.0)")
find_program(TARNWELL_DPKG_SHLIBDEPS dpkg-shlibdeps)
find_program(TARNWELL_FILE_COMMAND file)
if(TARNWELL_DPKG_SHLIBDEPS AND TARNWELL_FILE_COMMAND)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # CPack adds the computed dependencies after these.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS ${TARNWELL_DEBIAN_LOADED_DEPENDS})
else()
  message(STATUS "dpkg-shlibdeps or file missing: the package declares its dependencies by name")
  list(JOIN TARNWELL_DEBIAN_FALLBACK_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${TARNWELL_DEBIAN_LOADED_DEPENDS}")
endif()

include(CPack)

if(TARNWELL_TESTS)
  add_test(NAME package_deb
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/check_deb.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(package_deb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endif()
