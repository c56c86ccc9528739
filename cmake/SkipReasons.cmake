# Run as the test command's last step (cmake -P, with REASONS the file that
# the skipped tests wrote): prints why each test skipped in the run before,
# where CTest showed only "Skipped", and empties the file for the next run.
if(EXISTS "${REASONS}")
  file(READ "${REASONS}" reasons)
  file(REMOVE "${REASONS}")
endif()
if(reasons)
  message("Skipped, and why:\n${reasons}")
else()
  message("No test was skipped.")
endif()
