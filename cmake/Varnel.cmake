# varnel_test(NAME SOURCES ... LIBS ... [SHARDS N] [TIMEOUT S]): one GoogleTest executable
# registered with CTest; with SHARDS, as N tests that each run a shard of its tests, so that a
# suite whose openings are slow under the sanitizers runs side by side with itself.
function(varnel_test name)
  cmake_parse_arguments(ARG "" "SHARDS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} varnel_test_support GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;VARNEL_SOURCE_DIR=${PROJECT_SOURCE_DIR};VARNEL_BINARY_DIR=${PROJECT_BINARY_DIR}")
  if(NOT ARG_SHARDS)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${ARG_TIMEOUT} ENVIRONMENT "${environment}")
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${name})
    set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT ${ARG_TIMEOUT}
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()
