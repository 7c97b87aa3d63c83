# Makes the folders that HOME and the XDG variables name for the tests, so that a test run that
# sets them (scripts/test.sh, the test preset) finds them. A folder below the build folder, as the
# test preset's scratch folder is, is emptied first so that no run sees what the one before left;
# nothing outside the build folder is ever removed.
# Usage: cmake -DBUILD_DIR=<build folder> -P scratch_folders.cmake
foreach(variable HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME)
  if(NOT DEFINED ENV{${variable}} OR "$ENV{${variable}}" STREQUAL "")
    continue()
  endif()
  file(REAL_PATH "$ENV{${variable}}" folder)
  file(REAL_PATH "${BUILD_DIR}" build)
  string(FIND "${folder}/" "${build}/scratch/" below_build)
  if(below_build EQUAL 0)
    file(REMOVE_RECURSE "${folder}")
  endif()
  file(MAKE_DIRECTORY "${folder}")
endforeach()
