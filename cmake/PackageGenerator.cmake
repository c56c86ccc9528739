# Read by CPack once for each generator: every package's files are dated
# by the commit; the .deb holds the "debian" component beside the rest, in
# one package but for the separate licence (its copyright file holds it),
# and cannot be made without a packager; the .tar.gz holds the rest alone.
if(CPACK_SOURCE_DATE_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_SOURCE_DATE_EPOCH}")
endif()
# A .zip holds its files' local times: in UTC, whatever the builder's zone.
set(ENV{TZ} "UTC")
if(CPACK_GENERATOR STREQUAL "DEB")
  # A .deb of an earlier build, which may name another packager, is gone
  # first: a failed build leaves none.
  file(GLOB earlier_packages "${CPACK_PACKAGE_DIRECTORY}/*.deb")
  if(earlier_packages)
    file(REMOVE ${earlier_packages})
  endif()
  if(NOT CPACK_PACKAGE_CONTACT)
    message(FATAL_ERROR "${CPACK_NO_MAINTAINER}")
  endif()
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL base debian)
endif()
