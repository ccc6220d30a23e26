# varnel_test(NAME SOURCES ... LIBS ...): one GoogleTest executable registered with CTest.
function(varnel_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnel_test_support GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VARNEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VARNEL_BINARY_DIR=${PROJECT_BINARY_DIR}")
endfunction()
