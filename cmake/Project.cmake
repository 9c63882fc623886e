# Shared build helpers. Each folder's sources are picked up by glob so that adding a file
# never needs an edit here; tests live in <folder>/tests.

set(MK_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)

function(mk_warnings target)
  target_compile_options(${target} PRIVATE ${MK_WARNINGS})
endfunction()

# mk_core_library(name [DEPS lib...]) builds core/<name> into mk_<name> and
# core/<name>/tests/*.cpp into test_<name> (GoogleTest, run by CTest).
function(mk_core_library name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/core/${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(deps)
  foreach(d ${A_DEPS})
    list(APPEND deps mk_${d})
  endforeach()
  if(srcs)
    add_library(mk_${name} STATIC ${srcs})
    target_include_directories(mk_${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
    target_link_libraries(mk_${name} PUBLIC ${deps})
    mk_warnings(mk_${name})
  else()
    add_library(mk_${name} INTERFACE)
    target_include_directories(mk_${name} INTERFACE ${PROJECT_SOURCE_DIR}/core)
    target_link_libraries(mk_${name} INTERFACE ${deps})
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    add_executable(test_${name} ${tests})
    target_link_libraries(test_${name} PRIVATE mk_${name} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(test_${name} PRIVATE ${dir}/tests)
    target_compile_definitions(test_${name} PRIVATE MK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    mk_warnings(test_${name})
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
  endif()
endfunction()

# mk_qt_test(name SOURCES... LIBS...) adds a QtTest executable run offscreen by CTest.
function(mk_qt_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} Qt6::Test)
  target_compile_definitions(${name} PRIVATE MK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             MK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  mk_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS gui TIMEOUT 600)
endfunction()
