include(GoogleTest)

# murv_add_test_dir(<folder under tests/> LIBS <libraries...> [GUI] [EXCLUDE <regexes...>])
# Every <name>_test.cc below the folder becomes one test program, but for those whose path below
# tests/ matches one of the EXCLUDE expressions. GUI test programs run under tests/support/gui-run
# (a virtual X server and a private session bus); so does a single test program <name> of a
# folder without GUI when MURV_TEST_GUI_<name> is set. The tests of the Windows facilities (the
# windows/ folders, such as platform/windows/, and the *_windows_test.cc files) are built only for
# Windows, where each program is one test, run under Wine.
function(murv_add_test_dir dir)
  cmake_parse_arguments(ARG "GUI" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${dir}/*_test.cc)
  if(NOT WIN32)
    list(APPEND ARG_EXCLUDE "/windows/" "_windows_test\\.cc$")
  endif()
  foreach(source ${sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/tests ${source})
    set(excluded FALSE)
    foreach(pattern ${ARG_EXCLUDE})
      if(rel MATCHES "${pattern}")
        set(excluded TRUE)
      endif()
    endforeach()
    if(excluded)
      continue()
    endif()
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
    if(WIN32)
      # One Wine start per program: listing and running every case on its own would start it
      # hundreds of times.
      add_test(NAME ${name} COMMAND ${name} ${MURV_TEST_ARGS_${name}})
      set_tests_properties(${name} PROPERTIES ${properties})
      continue()
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST PROPERTIES ${properties})
    if(NOT ARG_GUI AND NOT MURV_TEST_GUI_${name})
      set_property(GLOBAL APPEND PROPERTY MURV_NON_GUI_TESTS ${name})
    endif()
  endforeach()
endfunction()
