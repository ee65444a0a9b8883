# Package: cpack -G DEB; the dependencies come from the linked shared libraries.
include(GNUInstallDirs)
set(CPACK_PACKAGE_NAME vantorel)
set(CPACK_PACKAGE_VENDOR "The Vantorel developers")
set(CPACK_PACKAGE_CONTACT "The Vantorel developers <developers@vantorel.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Calculator for the inner Lagrange point L1 of two bodies")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vantorel.org/")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vantorel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The extended description, in lines short enough for Debian's 80 columns.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Vantorel is a small calculator for two bodies that circle each other."
  "Given the masses of the heavier and the lighter body and their separation,"
  "it finds the inner collinear Lagrange point L1: its distance from the lighter"
  "body, and the speed at which a body there circles the heavier one."
  "The results are correctly rounded, so they have the same digits on every"
  "platform. A division by zero, an overflow or an invalid input is reported,"
  "and the window stays open for a correction. The command vantorel-cli"
  "computes the same for shells and scripts, one system or a batch of them.")
# Two packages: the program's (the window and the command) and the library's, for C++
# programs. A static library's -dev package depends on the -dev packages of what it links.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program dev)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME vantorel)
set(CPACK_DEBIAN_DEV_PACKAGE_NAME vantorel-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "libmpfr-dev, libgmp-dev")
string(JOIN "\n" CPACK_COMPONENT_DEV_DESCRIPTION
  "This package holds Vantorel's core for C++ programs: the computation of its"
  "window without Qt. It finds the inner Lagrange point L1 of two bodies and the"
  "orbital velocity there, correctly rounded so that they have the same digits"
  "on every platform, reads and writes numbers as the window does, and names the"
  "faults it meets. Static libraries, headers, a CMake package"
  "(find_package(Vantorel), target Vantorel::core) and a pkg-config file.")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
# Without Qt's Wayland plugin the window cannot open on a desktop with no X server; without
# Qt's translations its dialogs' buttons stay English in a translated window.
# Recommendations, as Debian's own Qt applications make them: apt installs them by default.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_RECOMMENDS "qt6-wayland, qt6-translations-l10n")

# What Debian asks of every package: the manual page, and the copyright file (the machine-
# readable form of LICENSE) and changelog in /usr/share/doc, both compressed without a
# time stamp so that the package does not change from build to build.
if(UNIX AND NOT APPLE)
  file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
  string(REGEX REPLACE "^.*\nCopyright [(]c[)] [^\n]*\n\n" "" license_terms "${license}")
  string(REGEX MATCH "Copyright [(]c[)] ([^\n]*)" _ "${license}")
  set(license_holder "${CMAKE_MATCH_1}")
  string(STRIP "${license_terms}" license_terms)
  string(REGEX REPLACE "\n\n" "\n.\n" license_terms "${license_terms}")
  string(REGEX REPLACE "\n" "\n " license_terms "${license_terms}")
  file(WRITE ${PROJECT_BINARY_DIR}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vantorel
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}
Source: ${CPACK_PACKAGE_HOMEPAGE_URL}

Files: *
Copyright: ${license_holder}
License: Expat

License: Expat
 ${license_terms}
")
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(dev_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_DEV_PACKAGE_NAME})
  install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${dev_docdir} COMPONENT dev)

  set(docs)
  foreach(doc changelog:${CMAKE_INSTALL_DOCDIR} vantorel.1:${CMAKE_INSTALL_MANDIR}/man1
      vantorel-cli.1:${CMAKE_INSTALL_MANDIR}/man1)
    string(REPLACE ":" ";" doc ${doc})
    list(GET doc 0 name)
    list(GET doc 1 destination)
    set(gz ${PROJECT_BINARY_DIR}/doc/${name}.gz)
    add_custom_command(OUTPUT ${gz}
      COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/data/${name} ${PROJECT_BINARY_DIR}/doc/${name}
      COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/doc/${name}
      DEPENDS ${PROJECT_SOURCE_DIR}/data/${name} VERBATIM)
    list(APPEND docs ${gz})
    install(FILES ${gz} DESTINATION ${destination})
  endforeach()
  install(FILES ${PROJECT_BINARY_DIR}/doc/changelog.gz DESTINATION ${dev_docdir} COMPONENT dev)
  add_custom_target(vantorel_docs ALL DEPENDS ${docs})
endif()
set(CPACK_STRIP_FILES ON)
# cpack stamps the package's members with SOURCE_DATE_EPOCH: the last commit's time unless
# the caller gives another.
file(WRITE ${PROJECT_BINARY_DIR}/cpack_options.cmake
"if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} ${VANTOREL_SOURCE_DATE_EPOCH})
endif()
")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/cpack_options.cmake)
include(CPack)
# The package's ar members take their modes from the umask: `cmake --build BUILD --target deb`
# makes it under 022, as Debian's own tools do.
add_custom_target(deb COMMAND sh -c "umask 022 && exec \"$0\" -G DEB" ${CMAKE_CPACK_COMMAND}
  WORKING_DIRECTORY ${PROJECT_BINARY_DIR} USES_TERMINAL VERBATIM)
