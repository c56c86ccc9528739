# Run by CPack once it has made the packages. CPack writes the .deb's outer
# archive with the modes that its control and data archives got under the
# builder's umask; dpkg-deb writes them as Debian's own packages have them.
# So each .deb is taken apart and built again by dpkg-deb from the same
# files and modes, dated by SOURCE_DATE_EPOCH and owned by root, so that any
# builder gets the same bytes. A .deb that cannot be built so is removed.
find_program(dpkg_deb dpkg-deb)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  if(NOT dpkg_deb)
    file(REMOVE "${package}")
    message(FATAL_ERROR "dpkg-deb is needed to make the .deb: Debian's package dpkg has it")
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND ${dpkg_deb} --raw-extract "${package}" "${tree}" RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND ${dpkg_deb} --root-owner-group -Zgzip --build "${tree}" "${package}"
                    OUTPUT_QUIET RESULT_VARIABLE failed)
  endif()
  file(REMOVE_RECURSE "${tree}")
  if(failed)
    file(REMOVE "${package}")
    message(FATAL_ERROR "dpkg-deb could not build ${package} again")
  endif()
endforeach()
