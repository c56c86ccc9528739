# Run by CPack on its staging folder before it makes each package. The
# folders there get the modes Debian asks for (0755), whatever the builder's
# umask, which masks even the modes that an install asks mkdir for.
file(CHMOD_RECURSE "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
