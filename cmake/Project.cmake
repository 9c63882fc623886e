# Shared build helpers. Each folder's sources are picked up by glob so that adding a file
# never needs an edit here; tests live in <folder>/tests.

set(MK_WARNINGS -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local> -Wno-missing-field-initializers)

function(mk_warnings target)
  target_compile_options(${target} PRIVATE ${MK_WARNINGS})
endfunction()

# mk_core_library(name [DEPS lib...] [TEST_DEPS target...]) builds core/<name> into mk_<name>
# and core/<name>/tests/*.cpp into test_<name> (GoogleTest, run by CTest), which also links
# TEST_DEPS.
function(mk_core_library name)
  cmake_parse_arguments(A "" "" "DEPS;TEST_DEPS" ${ARGN})
  set(dir ${PROJECT_SOURCE_DIR}/core/${name})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(deps)
  foreach(d ${A_DEPS})
    list(APPEND deps mk_${d})
  endforeach()
  add_library(mk_${name} STATIC ${srcs})
  # Named from core/ ("model/X.h"), and only the folders of what it links.
  mk_layer_includes(mk_${name} core/${name} AS ${name})
  target_link_libraries(mk_${name} PUBLIC ${deps})
  set_property(GLOBAL APPEND PROPERTY MK_CORE_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY MK_CORE_DEPS_${name} ${A_DEPS})
  mk_warnings(mk_${name})
  file(GLOB tests CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(tests)
    add_executable(test_${name} ${tests})
    target_link_libraries(test_${name} PRIVATE mk_${name} ${A_TEST_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
    target_include_directories(test_${name} PRIVATE ${dir}/tests)
    target_compile_definitions(test_${name} PRIVATE MK_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    mk_warnings(test_${name})
    mk_gtest_tests(test_${name} core)
  endif()
endfunction()

# mk_gtest_tests(target label [SHARDS n]): a CTest test per GoogleTest case; in a cross build
# (each run starts an emulator) one CTest test for the whole program, or n tests that each run
# every n-th case, side by side, for a program whose cases are slow there.
# In a cross build the test passes only on GoogleTest's closing summary with no failed test:
# under the emulator a program ended from outside (its server stopped, a Ctrl-C) exits with 0
# in the middle of a case, which the exit code alone would count as passed.
set(MK_GTEST_RAN "\\[==========\\] [0-9]+ tests? from [0-9]+ test suites? ran\\.")
set(MK_GTEST_FAILED "\\[  FAILED  \\]")
function(mk_gtest_tests target label)
  cmake_parse_arguments(A "" "SHARDS" "" ${ARGN})
  if(CMAKE_CROSSCOMPILING AND A_SHARDS GREATER 1)
    math(EXPR last "${A_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}_${i} COMMAND ${target})
      set_tests_properties(${target}_${i} PROPERTIES LABELS ${label} TIMEOUT 900
                           PASS_REGULAR_EXPRESSION "${MK_GTEST_RAN}" FAIL_REGULAR_EXPRESSION "${MK_GTEST_FAILED}"
                           ENVIRONMENT "GTEST_TOTAL_SHARDS=${A_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${label} TIMEOUT 900
                         PASS_REGULAR_EXPRESSION "${MK_GTEST_RAN}" FAIL_REGULAR_EXPRESSION "${MK_GTEST_FAILED}")
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${label})
  endif()
endfunction()

# mk_isolated_test(target): every source of the test program starts with
# tests/support/Isolation.h, so that no test, however new, reaches the machine's serial ports,
# settings or folders.
function(mk_isolated_test target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /FI${PROJECT_SOURCE_DIR}/tests/support/Isolation.h)
  else()
    target_compile_options(${target} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/support/Isolation.h)
  endif()
endfunction()

# mk_qt_test(name SOURCES... LIBS...) adds a QtTest executable run offscreen by CTest.
set(MK_QTEST_TOTALS "Totals: [0-9]+ passed, 0 failed, ")
set(MK_QTEST_FAILED "FAIL!  : ")
function(mk_qt_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} mk_test_support Qt6::Test)
  mk_isolated_test(${name})
  target_compile_definitions(${name} PRIVATE MK_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                             MK_BINARY_DIR="${PROJECT_BINARY_DIR}")
  mk_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  # Each program keeps its vehicle history apart from the user's and from the other tests'.
  # Windows programs under Wine show real windows (on the test script's X server).
  set(env "MK_HISTORY_FOLDER=${PROJECT_BINARY_DIR}/test-history/${name}")
  if(NOT CMAKE_CROSSCOMPILING)
    set(env "QT_QPA_PLATFORM=offscreen;${env}")
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS gui TIMEOUT 600)
    return()
  endif()
  # Without a console window QtTest on Windows logs to the debugger, not to standard output:
  # it is told to write there (the emulator hands on QT_ variables only under a WINE prefix).
  # As with GoogleTest, the program passes only on its closing totals with no failure.
  list(APPEND env QT_FORCE_STDERR_LOGGING=1 WINEQT_FORCE_STDERR_LOGGING=1)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" LABELS gui TIMEOUT 600
                       PASS_REGULAR_EXPRESSION "${MK_QTEST_TOTALS}" FAIL_REGULAR_EXPRESSION "${MK_QTEST_FAILED}")
endfunction()

# mk_layer_includes(target folder [AS name]) lets `target` and what links it include
# "folder/X.h" ("name/X.h" with AS), and nothing else of the source tree: each layer sees only
# the folders of the libraries it links, so an include that reaches a higher layer fails to
# compile. The include root is a folder in the build tree holding one link to the source folder.
function(mk_layer_includes target folder)
  cmake_parse_arguments(A "" "AS" "" ${ARGN})
  set(as ${folder})
  if(A_AS)
    set(as ${A_AS})
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${folder})
  if(NOT EXISTS ${root}/${as})
    get_filename_component(parent ${root}/${as} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${as})  # a link left dangling by a moved source tree
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${as} RESULT linked SYMBOLIC)
    if(NOT linked EQUAL 0)
      # No symbolic links here (some Windows set-ups): build, but without the layer check.
      message(WARNING "No link for ${folder}/ (${linked}); includes are not checked by layer")
      string(LENGTH "${folder}" n)
      string(LENGTH "${as}" m)
      math(EXPR n "${n} - ${m}")
      string(SUBSTRING "${folder}" 0 ${n} above)
      set(root ${PROJECT_SOURCE_DIR}/${above})
    endif()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# mk_core_layer_tests(REFUSES folder...): a layers_mk_NAME test for every core library, which
# must see the core libraries it links (directly or through another) and none of the other
# core libraries nor the REFUSES folders.
function(mk_core_layer_tests)
  cmake_parse_arguments(A "" "" "REFUSES" ${ARGN})
  get_property(all GLOBAL PROPERTY MK_CORE_LIBRARIES)
  foreach(name ${all})
    get_property(todo GLOBAL PROPERTY MK_CORE_DEPS_${name})
    set(linked)
    while(todo)
      list(POP_FRONT todo d)
      if(NOT d IN_LIST linked)
        list(APPEND linked ${d})
        get_property(more GLOBAL PROPERTY MK_CORE_DEPS_${d})
        list(APPEND todo ${more})
      endif()
    endwhile()
    set(sees core/${name})
    set(refuses ${A_REFUSES})
    foreach(other ${all})
      if(other IN_LIST linked)
        list(APPEND sees core/${other})
      elseif(NOT other STREQUAL name)
        list(APPEND refuses core/${other})
      endif()
    endforeach()
    mk_layer_test(mk_${name} SEES ${sees} REFUSES ${refuses})
  endforeach()
endfunction()

# mk_drop_simulator_users(<list variable> <mark>): where there is no mksim (no POSIX
# pseudo-terminal), removes from the list the source files that contain <mark>, the include or
# name by which a file starts mksim.
function(mk_drop_simulator_users var mark)
  if(UNIX)
    return()
  endif()
  set(kept)
  foreach(f ${${var}})
    file(READ ${f} text)
    string(FIND "${text}" "${mark}" at)
    if(at EQUAL -1)
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# mk_window_tests(folder LIBS... [PROGRAMS...] [SIMULATOR mark]) adds one QtTest program per
# <folder>/tests/*.cpp, named <folder>_<file>, linked with LIBS. Each program of PROGRAMS is
# built first and its path given as <PROGRAM>_PATH. Where there is no mksim, it is left out of
# PROGRAMS and so are the tests holding the SIMULATOR mark.
function(mk_window_tests folder)
  cmake_parse_arguments(A "" "SIMULATOR" "LIBS;PROGRAMS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/tests/*.cpp)
  if(NOT UNIX)
    list(REMOVE_ITEM A_PROGRAMS mksim)
    if(A_SIMULATOR)
      mk_drop_simulator_users(tests "${A_SIMULATOR}")
    endif()
  endif()
  foreach(t ${tests})
    get_filename_component(n ${t} NAME_WE)
    mk_qt_test(${folder}_${n} SOURCES ${t} LIBS ${A_LIBS})
    foreach(p ${A_PROGRAMS})
      string(TOUPPER ${p} P)
      add_dependencies(${folder}_${n} ${p})
      target_compile_definitions(${folder}_${n} PRIVATE ${P}_PATH="$<TARGET_FILE:${p}>")
    endforeach()
  endforeach()
endfunction()

# mk_layer_test(target SEES folder... REFUSES folder...) checks with the preprocessor that code
# built with `target`'s include folders finds the headers of the folders it SEES and none of
# the folders it REFUSES (one header of each folder stands for it).
function(mk_layer_test target)
  cmake_parse_arguments(A "" "" "SEES;REFUSES" ${ARGN})
  set(probe "// ${target}: what its sources can include\n")
  foreach(f ${A_SEES} ${A_REFUSES})
    # Core headers are named from core/ ("link/X.h"), the others from the top ("gui/X.h").
    set(base ${PROJECT_SOURCE_DIR})
    if(f MATCHES "^core/")
      set(base ${PROJECT_SOURCE_DIR}/core)
    endif()
    file(GLOB headers RELATIVE ${base} ${PROJECT_SOURCE_DIR}/${f}/*.h)
    list(GET headers 0 h)
    if(f IN_LIST A_SEES)
      string(APPEND probe "#if !__has_include(\"${h}\")\n#error ${target} does not see ${h}\n#endif\n")
    else()
      string(APPEND probe "#if __has_include(\"${h}\")\n#error ${target} reaches up to ${h}\n#endif\n")
    endif()
  endforeach()
  set(src ${PROJECT_BINARY_DIR}/layers/probe_${target}.cpp)
  file(WRITE ${src} "${probe}")
  set(dirs "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  add_test(NAME layers_${target}
           COMMAND ${CMAKE_CXX_COMPILER} -E "$<$<BOOL:${dirs}>:-I$<JOIN:${dirs},;-I>>" ${src} -o ${src}.i
           COMMAND_EXPAND_LISTS)
  set_tests_properties(layers_${target} PROPERTIES LABELS build)
endfunction()

# mk_windows_resources(target description [ICON file]): version resource, manifest and icon of
# a Windows program.
function(mk_windows_resources target description)
  cmake_parse_arguments(A "" "ICON" "" ${ARGN})
  if(NOT WIN32)
    return()
  endif()
  set(MK_RC_NAME ${target})
  set(MK_RC_DESCRIPTION "${description}")
  set(MK_RC_MANIFEST ${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest)
  set(MK_RC_ICON "")
  if(A_ICON)
    set(MK_RC_ICON "1 ICON \"${A_ICON}\"")
  endif()
  set(rc ${PROJECT_BINARY_DIR}/rc/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
