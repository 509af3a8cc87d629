# Shared build helpers for every deliverable.

# The version string every deliverable carries in its file, so it can be read without loading it.
set(TORVANE_VERSION_STRING "${PROJECT_VERSION}.0")
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.cpp.in ${CMAKE_BINARY_DIR}/generated/torvane_version.cpp @ONLY)

function(torvane_collect_sources out dir)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  list(FILTER _src EXCLUDE REGEX "/tests/")
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

function(torvane_add_version target)
  target_sources(${target} PRIVATE ${CMAKE_BINARY_DIR}/generated/torvane_version.cpp)
endfunction()

# A plug-in package: a shared library without the "lib" prefix, beside the program. Its sources
# form an object library that the package and its tests both link, so they compile once.
function(torvane_add_package target)
  cmake_parse_arguments(P "" "OUTPUT" "LIBS" ${ARGN})
  torvane_collect_sources(_src ${CMAKE_CURRENT_SOURCE_DIR})
  add_library(${target}_obj OBJECT ${_src})
  target_include_directories(${target}_obj PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${target}_obj PUBLIC pelcommon ${P_LIBS})
  add_library(${target} MODULE)
  set_target_properties(${target} PROPERTIES PREFIX "")
  if(P_OUTPUT)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${P_OUTPUT})
  endif()
  target_link_libraries(${target} PRIVATE ${target}_obj)
  torvane_add_version(${target})
  torvane_add_tests(${target}_tests ${CMAKE_CURRENT_SOURCE_DIR}/tests LIBS ${target}_obj)
endfunction()

# One test executable per tests/ folder, registered with CTest as a single test.
function(torvane_add_tests target dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  if(NOT TORVANE_TESTS)
    return()
  endif()
  file(GLOB _tsrc CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(NOT _tsrc)
    return()
  endif()
  add_executable(${target} ${_tsrc})
  target_include_directories(${target} PRIVATE ${dir})
  target_link_libraries(${target} PRIVATE torvane_testmain torvane_testsupport ${T_LIBS})
  add_test(NAME ${target} COMMAND ${target} --gtest_brief=1)
  set_tests_properties(${target} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TORVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};TORVANE_BIN_DIR=${TORVANE_BIN_DIR}"
    TIMEOUT 900)
endfunction()
