# GoogleTest is compiled from Debian's sources in both builds, so the win32
# build gets an i686 copy made with the same compiler as the product.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
# Elsewhere (a Windows machine) an installed GoogleTest is used when there is one.
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
else()
  find_package(GTest CONFIG QUIET)
endif()
include(GoogleTest)

# kavora_add_test(NAME SOURCES src... [LIBS lib...] [SERIAL] [ENVIRONMENT VAR=value...])
# A GoogleTest executable linked with the platform-free core (and on win32 the
# Win32 layer). Tests are listed when CTest runs, so the build never needs Wine.
# SERIAL: the tests use the one shared mouse and keyboard, so none run beside them.
# ENVIRONMENT: variables the tests run with.
function(kavora_add_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;LIBS;ENVIRONMENT" ${ARGN})
  if(NOT TARGET GTest::gtest_main)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  kavora_warnings(${name})
  target_link_libraries(${name} PRIVATE kavora_core GTest::gtest_main GTest::gmock ${T_LIBS})
  if(WIN32)
    target_link_libraries(${name} PRIVATE kavora_win)
  endif()
  target_compile_definitions(${name} PRIVATE KAVORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  # Parameterised cases are named by their index: a printed value may be a
  # byte dump or hold line breaks; GoogleTest prints the value on failure.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES TIMEOUT 120 RUN_SERIAL ${T_SERIAL} ENVIRONMENT "${T_ENVIRONMENT}")
endfunction()

# kavora_bench_smoke(TARGET): make test runs each benchmark briefly, so a
# benchmark that breaks is seen; make bench runs them in full.
function(kavora_bench_smoke target)
  add_test(NAME ${target}.smoke COMMAND ${target} --benchmark_min_time=0.001)
endfunction()
