# Project helpers: one library target per source folder, one test program per folder.

# pelvanor_library(<folder> SOURCES ... [DEPENDS ...])
# Defines the static library pelvanor_<folder> with the folder itself as include root's child,
# so that code includes "<folder>/<file>.h".
function(pelvanor_library folder)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(pelvanor_${folder} STATIC ${ARG_SOURCES})
  target_include_directories(pelvanor_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(pelvanor_${folder} PUBLIC ${ARG_DEPENDS} Threads::Threads)
endfunction()

# pelvanor_tests(<name> SOURCES ... DEPENDS ... [LABELS ...] [ENVIRONMENT VAR=value ...]
#                [TIMEOUT seconds])
# One GoogleTest program per folder; every test case becomes a CTest test, run with the given
# environment (e.g. QT_QPA_PLATFORM=offscreen for window tests) and stopped after TIMEOUT seconds.
# A program that drives windows must give TIMEOUT: a fault that leaves a modal window open then
# fails its case instead of stalling the run.
# Tests find their fixtures through PELVANOR_TEST_DATA (the folder's tests/data).
function(pelvanor_tests name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;DEPENDS;LABELS;ENVIRONMENT" ${ARGN})
  if(ARG_ENVIRONMENT MATCHES "QT_QPA_PLATFORM" AND NOT ARG_TIMEOUT)
    message(FATAL_ERROR "${name} drives windows: give it a TIMEOUT")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    PELVANOR_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    PELVANOR_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  set(labels unit ${ARG_LABELS})
  set(properties LABELS "${labels}")
  if(ARG_ENVIRONMENT)
    list(APPEND properties ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
  if(ARG_TIMEOUT)
    list(APPEND properties TIMEOUT ${ARG_TIMEOUT})
  endif()
  gtest_discover_tests(${name} PROPERTIES ${properties} DISCOVERY_TIMEOUT 60)
endfunction()

# pelvanor_gl_tests(<name> SOURCES ... DEPENDS ...)
# A GoogleTest program that needs an OpenGL display: one CTest test run under Xvfb (label "gl"),
# since Debian's Qt has no OpenGL on the offscreen platform. The sources bring their own main.
function(pelvanor_gl_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} GTest::gtest)
  find_program(XVFB_RUN xvfb-run REQUIRED)
  add_test(NAME ${name} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS "gl" ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 120)
endfunction()
