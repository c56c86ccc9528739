# What `cmake --install` puts beside the programs, and the release packages
# made from it: a .zip for Windows; a .tar.gz and a .deb elsewhere. Each
# carries the licence and the users' guide (README.txt on Windows, the
# manual pages elsewhere), not the build instructions.

# The packager named in the .deb and its changelog: PACKAGE_MAINTAINER where
# it is given, or else, read again at every configure, as Debian's dch reads
# its environment: the name from DEBFULLNAME, else from a DEBEMAIL of the
# form "Full Name <address>", else NAME; the address from DEBEMAIL, else
# EMAIL; and git's user.name and user.email for what is still missing.
set(PACKAGE_MAINTAINER "" CACHE STRING
    "The packager, as \"Full Name <address>\"; empty for DEBFULLNAME and DEBEMAIL (as dch reads them), or git's user.name and user.email")
# first_given(variable candidate...): the first candidate that is not empty.
function(first_given variable)
  foreach(candidate IN LISTS ARGN)
    if(NOT candidate STREQUAL "")
      set(${variable} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${variable} "" PARENT_SCOPE)
endfunction()
set(packager "")
if(PACKAGE_MAINTAINER)
  set(packager "${PACKAGE_MAINTAINER}")
else()
  set(debian_address "$ENV{DEBEMAIL}")
  set(named_with_address "")
  if(debian_address MATCHES "^(.*[^ ]) *<([^<>]+)>$")
    set(named_with_address "${CMAKE_MATCH_1}")
    set(debian_address "${CMAKE_MATCH_2}")
  endif()
  first_given(packager_name "$ENV{DEBFULLNAME}" "${named_with_address}" "$ENV{NAME}")
  first_given(packager_address "${debian_address}" "$ENV{EMAIL}")
  if(packager_name STREQUAL "" OR packager_address STREQUAL "")
    find_package(Git QUIET)
    if(GIT_FOUND)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.name
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_name OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      execute_process(COMMAND ${GIT_EXECUTABLE} config user.email
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE git_email OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      first_given(packager_name "${packager_name}" "${git_name}")
      first_given(packager_address "${packager_address}" "${git_email}")
    endif()
  endif()
  if(NOT packager_name STREQUAL "" AND NOT packager_address STREQUAL "")
    set(packager "${packager_name} <${packager_address}>")
  endif()
endif()
# Only the .deb needs a packager: without one the build goes on, and only
# making the .deb fails, with this message.
set(no_maintainer "No packager is named for the .deb: configure with -DPACKAGE_MAINTAINER='Full Name <address>', or set DEBFULLNAME and DEBEMAIL (or DEBEMAIL='Full Name <address>')")
if(NOT WIN32 AND NOT packager)
  message(WARNING "${no_maintainer}.")
endif()

# Packages built twice from one source are the same bytes, from a clone or
# from an export alike: their files and the manual pages are dated by
# SOURCE_DATE_EPOCH where the environment sets it, as Debian's builders do,
# and else by the changelog's first entry, as Debian's tools date a package
# built from it; the changelog keeps its entry's own date.
set(source_date_epoch "")
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(source_date_epoch "$ENV{SOURCE_DATE_EPOCH}")
else()
  include(${PROJECT_SOURCE_DIR}/cmake/ChangelogDate.cmake)
  changelog_epoch(${PROJECT_SOURCE_DIR}/doc/changelog.in source_date_epoch)
endif()
set(CPACK_SOURCE_DATE_EPOCH "${source_date_epoch}")
# string(TIMESTAMP) reads it from the environment.
set(ENV{SOURCE_DATE_EPOCH} "${source_date_epoch}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/changelog.in)

if(WIN32)
  # Windows users' editors expect CR LF and a file name with its kind; the
  # UTF-8 byte-order mark makes every Notepad read the README's Cyrillic
  # right, whatever the system's code page.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS doc/README.txt LICENSE)
  file(READ doc/README.txt readme)
  string(REPLACE "\n" "\r\n" readme "${readme}")
  string(ASCII 239 187 191 byte_order_mark)
  file(WRITE ${PROJECT_BINARY_DIR}/README.txt "${byte_order_mark}${readme}")
  file(READ LICENSE licence)
  string(REPLACE "\n" "\r\n" licence "${licence}")
  file(WRITE ${PROJECT_BINARY_DIR}/LICENSE.txt "${licence}")
  install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE.txt DESTINATION .)
else()
  # The manual pages, in both languages, are the users' guide here:
  # README.txt is the Windows packages' alone.
  # The .deb carries the licence in its copyright file alone; the .tar.gz
  # and a plain install carry it as LICENSE.
  install(FILES LICENSE DESTINATION ${docs_folder} COMPONENT licence)

  # Manual pages and the changelog are installed compressed, as Debian wants
  # them; -n leaves the time out, so that a rebuild gives the same bytes.
  # Both are dated by the source (below).
  find_program(GZIP gzip REQUIRED)
  string(TIMESTAMP PAGE_DATE "%Y-%m-%d" UTC)
  # The changelog's entry is dated by hand in the tree, and keeps that date.
  file(READ doc/changelog.in changelog)
  string(CONFIGURE "${changelog}" changelog @ONLY)
  file(CONFIGURE OUTPUT changelog.Debian CONTENT "${changelog}")
  set(compressed)
  macro(compress source target)
    add_custom_command(OUTPUT ${target}
      COMMAND ${GZIP} -9n -c ${source} > ${target}
      DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${target})
  endmacro()
  set(out ${PROJECT_BINARY_DIR}/doc)
  file(MAKE_DIRECTORY ${out}/ru)
  compress(${PROJECT_BINARY_DIR}/changelog.Debian ${out}/changelog.Debian.gz)
  foreach(program lettersets firstlast)
    # The pages name the version, from the project's.
    configure_file(doc/${program}.1.in ${out}/${program}.1 @ONLY)
    configure_file(doc/ru/${program}.1.in ${out}/ru/${program}.1 @ONLY)
    compress(${out}/${program}.1 ${out}/${program}.1.gz)
    compress(${out}/ru/${program}.1 ${out}/ru/${program}.1.gz)
    install(FILES ${out}/${program}.1.gz DESTINATION ${manuals_folder})
    install(FILES ${out}/ru/${program}.1.gz DESTINATION ${russian_manuals_folder})
  endforeach()
  # Debian's own files go into the .deb alone, not into the .tar.gz or a
  # plain cmake --install.
  install(FILES doc/copyright ${out}/changelog.Debian.gz DESTINATION ${docs_folder} COMPONENT debian EXCLUDE_FROM_ALL)
  install(FILES doc/lintian-overrides DESTINATION share/lintian/overrides RENAME ${package} COMPONENT debian
          EXCLUDE_FROM_ALL)
  add_custom_target(documentation ALL DEPENDS ${compressed})
endif()


set(CPACK_PACKAGE_NAME ${package})
set(CPACK_PACKAGE_VENDOR "The lettersets and firstlast authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "first and last words of two Russian sentences")
set(CPACK_PACKAGE_DESCRIPTION "\
Two small interactive console programs that read two Russian sentences in
the Windows-1251 code page, each ended by a full stop, and report on their
first and last words. lettersets lists the letters that occur in the first
words of both sentences and those that occur in the last word of exactly
one of them; firstlast writes the four words themselves. At a terminal the
text is converted to and from the terminal's character set; pipes and files
carry raw Windows-1251.")
set(CPACK_PACKAGE_CONTACT "${packager}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The folders in every package have the modes Debian asks for, whatever the
# builder's umask (002 on Ubuntu, 077 for the careful).
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${directory_permissions})
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageModes.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebArchive.cmake)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ DEB)
  # The .tar.gz says what it runs on: lettersets-firstlast-1.0.0-Linux-x86_64.
  set(CPACK_PACKAGE_FILE_NAME ${package}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  set(CPACK_DEBIAN_PACKAGE_SECTION utils)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
  if(CMAKE_CROSSCOMPILING)
    # Debian's name for the target, and the dependencies that dpkg-shlibdeps
    # finds for a native build, which it cannot for another processor's: the
    # same code needs the same glibc (2.34, as the README says) and libgcc_s.
    set(debian_architectures aarch64 arm64 x86_64 amd64)
    list(FIND debian_architectures ${CMAKE_SYSTEM_PROCESSOR} at)
    if(at LESS 0)
      message(FATAL_ERROR "No Debian architecture is known here for ${CMAKE_SYSTEM_PROCESSOR}")
    endif()
    math(EXPR at "${at} + 1")
    list(GET debian_architectures ${at} CPACK_DEBIAN_PACKAGE_ARCHITECTURE)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 4.2)")
  else()
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  endif()
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  # Per generator: the .deb adds Debian's own files, and needs a packager.
  set(CPACK_NO_MAINTAINER "${no_maintainer}")
endif()
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageGenerator.cmake)
include(CPack)
