# two_language_text(SOURCE HEADER NAME): HEADER, in the build tree, made
# from SOURCE, a text file of a few lines in Russian, an empty line and the
# same lines in English, in UTF-8: two constants of Windows-1251 text, each
# line ended by CR LF, NAMEInRussian and NAMEInEnglish (the arrays of
# text::FromUtf8, which View() makes string views). The usage texts are kept
# so, as text rather than code.
function(two_language_text source header name)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  string(REPLACE "\r" "" text "${text}")  # a checkout with CR LF line ends
  string(FIND "${text}" "\n\n" split)
  if(split EQUAL -1)
    message(FATAL_ERROR "${source}: no empty line between the Russian and the English")
  endif()
  string(SUBSTRING "${text}" 0 ${split} russian)
  string(SUBSTRING "${text}" ${split} -1 english)
  foreach(language russian english)
    # The lines as the body of a string literal.
    string(STRIP "${${language}}" lines)
    string(REPLACE "\\" "\\\\" lines "${lines}")
    string(REPLACE "\"" "\\\"" lines "${lines}")
    string(REPLACE "\n" "\\r\\n\"\n    u8\"" lines "${lines}")
    set(${language} "${lines}\\r\\n")
  endforeach()
  file(RELATIVE_PATH source ${PROJECT_SOURCE_DIR} ${source})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/TwoLanguages.h.in ${header} @ONLY)
endfunction()
