# Read by CPack once for each generator: the .deb holds the "debian"
# component beside the rest, in one package, and cannot be made without a
# packager; the .tar.gz holds the rest alone.
if(CPACK_GENERATOR STREQUAL "DEB")
  if(NOT CPACK_PACKAGE_CONTACT)
    message(FATAL_ERROR "${CPACK_NO_MAINTAINER}")
  endif()
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL base debian)
endif()
