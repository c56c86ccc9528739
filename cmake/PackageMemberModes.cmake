# Run by CPack once it has made the packages. A .deb is an ar archive whose
# member headers hold the modes its control and data archives were written
# with, which the builder's umask masks (0664 under umask 002): each is set
# to 0644, as dpkg-deb writes them, so that any builder gets the same bytes.
# The headers are ASCII; the mode field is 8 bytes, 40 into each 60-byte
# header, and is written over in place.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(offset 8)  # past "!<arch>\n"
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_offset "${offset} + 40")
    execute_process(COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc 2>/dev/null"
                            "${package}" ${mode_offset} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot set the member modes of ${package}")
    endif()
    # Members start at even offsets.
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
