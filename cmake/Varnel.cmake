# varnel_test(NAME SOURCES ... LIBS ... [SHARDS N] [TIMEOUT S]): one GoogleTest executable
# registered with CTest; with SHARDS, as N tests that each run a shard of its tests, so that a
# suite whose openings are slow under the sanitizers runs side by side with itself. Shards
# start before the other suites (a clean build has no timings for CTest to order by), so the
# slowest suites do not come last.
function(varnel_test name)
  cmake_parse_arguments(ARG "" "SHARDS;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # A suite may reach its own folder's test helpers (and a layer's tests the layers above it,
  # such as the composition root); the libraries it links still show only their own headers.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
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
    set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT ${ARG_TIMEOUT} COST 100
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard}")
  endforeach()
endfunction()

# varnel_headers(TARGET [FOLDER DIR]): what a library shows its users (and its own sources) is the
# headers of its own folder (DIR, relative to the source tree; by default the folder of the
# calling CMakeLists.txt), included as "DIR/Name.h". They are linked into a folder of the build
# tree of their own, so a file that includes a header of a library it does not link fails to
# build instead of compiling by chance against the whole source tree.
function(varnel_headers target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(ARG_FOLDER)
    set(folder ${ARG_FOLDER})
  else()
    file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  string(REPLACE "/" "_" key "${folder}")
  set(root ${PROJECT_BINARY_DIR}/include/${key})
  get_property(staged GLOBAL PROPERTY VARNEL_STAGED_HEADERS)
  if(NOT key IN_LIST staged)
    # Made anew at each configuration, so that a header taken away goes from it too.
    file(REMOVE_RECURSE ${root})
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${folder} ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    file(MAKE_DIRECTORY ${root}/${folder})
    foreach(header IN LISTS headers)
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
    endforeach()
    set_property(GLOBAL APPEND PROPERTY VARNEL_STAGED_HEADERS ${key})
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
