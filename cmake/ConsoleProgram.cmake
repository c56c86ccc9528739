# add_console_program(NAME CORE): one of the two programs, its main.cpp
# linked with its core, the command line and the console of the system it
# runs on, and installed. What the program does, for its usage text, is in
# Description.txt beside main.cpp, which main.cpp takes as Description.h.
function(add_console_program name core)
  two_language_text(${CMAKE_CURRENT_SOURCE_DIR}/Description.txt ${CMAKE_CURRENT_BINARY_DIR}/Description.h Description)
  add_executable(${name} main.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${name} PRIVATE ${core} commandline console_system)
  install(TARGETS ${name} RUNTIME DESTINATION ${programs_folder})
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32 AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    # The programs use little of the C++ runtime library, and loading it
    # would be most of their start-up: it is linked in, as the Windows build
    # links all. Not under the sanitizers, whose runtimes expect the shared one.
    # What of it nothing calls is left out (std::random_device, which would
    # need glibc 2.36's arc4random), and the unwinder is the system's shared
    # libgcc_s (the static one needs glibc 2.35's _dl_find_object): so the
    # programs need no glibc newer than 2.34, whose __libc_start_main every
    # program built on it calls.
    target_link_options(${name} PRIVATE -static-libstdc++ -Wl,--gc-sections)
  endif()
  if(NOT WIN32 AND CMAKE_OBJCOPY)
    # The compilers' version notes (.comment) are of no use in an installed
    # program; Debian's own packages have them stripped too.
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${name}> VERBATIM)
  endif()
endfunction()
