# An install that comes off again. Each plain install (cmake --install)
# keeps, in installed/ in the build folder, the files it wrote and the
# folders it made, one list for each place it installed into; the
# uninstall target removes those files, then those folders where they are
# empty (cmake/Uninstall.cmake). Installs into the build folder itself,
# CPack's staging folders and the tests' among them, keep no list, so that
# building a package never loses a user's.
#
# Included before the programs' install rules, so that its first rule runs
# before any file is written, and its last after all of them.

# The folders an install may make: where the files go, and those above them.
set(install_folders ${programs_folder} ${docs_folder} ${manuals_folder} ${russian_manuals_folder})
set(install_record_folders "")
foreach(folder IN LISTS install_folders)
  while(folder)
    list(APPEND install_record_folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES install_record_folders)

install(CODE "
set(install_record_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
set(install_record_made \"\")
foreach(folder ${install_record_folders})
  if(NOT IS_DIRECTORY \"\${install_record_root}/\${folder}\")
    list(APPEND install_record_made \"\${install_record_root}/\${folder}\")
  endif()
endforeach()
# The prefix, and the folders above it that are not there yet.
set(folder \"\${install_record_root}\")
while(NOT IS_DIRECTORY \"\${folder}\" AND NOT folder STREQUAL \"\")
  list(APPEND install_record_made \"\${folder}\")
  get_filename_component(above \"\${folder}\" DIRECTORY)
  if(above STREQUAL folder)
    break()
  endif()
  set(folder \"\${above}\")
endwhile()
")

# The last rule: called at the end of the top folder's CMakeLists.txt.
function(install_record_end)
  install(CODE "
file(REAL_PATH \"\${install_record_root}\" install_record_place)
file(REAL_PATH \"${PROJECT_BINARY_DIR}\" install_record_build)
string(FIND \"\${install_record_place}/\" \"\${install_record_build}/\" install_record_inside)
if(NOT install_record_inside EQUAL 0)
  string(MD5 install_record_name \"\${install_record_place}\")
  set(install_record \"root \${install_record_place}\\n\")
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    string(APPEND install_record \"file \${file}\\n\")
  endforeach()
  # Deepest first, so that each is empty of folders by its turn.
  list(SORT install_record_made ORDER DESCENDING)
  foreach(folder IN LISTS install_record_made)
    string(REGEX REPLACE \"/+$\" \"\" folder \"\${folder}\")
    string(APPEND install_record \"folder \${folder}\\n\")
  endforeach()
  file(WRITE \"${PROJECT_BINARY_DIR}/installed/\${install_record_name}.txt\" \"\${install_record}\")
endif()
")
  add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DRECORDS=${PROJECT_BINARY_DIR}/installed -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
    COMMENT "Removing what cmake --install put in place" VERBATIM)
endfunction()
