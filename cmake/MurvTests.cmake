include(GoogleTest)

# murv_add_test_dir(<folder under tests/> LIBS <libraries...> [GUI])
# Every <name>_test.cc below the folder becomes one test program. GUI test programs run under
# tests/support/gui-run (a virtual X server and a private session bus); so does a single test
# program <name> of a folder without GUI when MURV_TEST_GUI_<name> is set.
function(murv_add_test_dir dir)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cc)
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${source})
    string(REGEX REPLACE "\\.cc$" "" name ${rel})
    string(REPLACE "/" "_" name ${name})
    add_executable(${name} ${source})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} murv_test_support GTest::gtest GTest::gmock
                                          GTest::gtest_main)
    set(properties ENVIRONMENT "MURV_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}" FIXTURES_REQUIRED
                   scratch_folders)
    if(DEFINED MURV_TEST_LOCK_${name})
      list(APPEND properties RESOURCE_LOCK ${MURV_TEST_LOCK_${name}})
    endif()
    if(ARG_GUI OR MURV_TEST_GUI_${name})
      set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                                               ${CMAKE_SOURCE_DIR}/tests/support/gui-run)
      # A window test keeps a virtual X server, the web view's UI, page and network processes
      # busy at once: ctest counts it as two processors, so that on a small machine these tests
      # do not crowd each other and every other test out.
      list(APPEND properties PROCESSORS 2)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
  endforeach()
endfunction()
