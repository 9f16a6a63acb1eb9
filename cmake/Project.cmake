# Shared build settings and helpers for every target of the project.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

add_library(gb_options INTERFACE)
target_compile_options(gb_options INTERFACE -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers)
target_include_directories(gb_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(gb_options INTERFACE GB_VERSION="${PROJECT_VERSION}"
  GB_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
if(GB_SANITIZE)
  target_compile_options(gb_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(gb_options INTERFACE -fsanitize=address,undefined)
endif()

# gb_library(<name> SOURCES ... [PUBLIC ...] [PRIVATE ...])
# A static library of the project; every library links gb_options. PUBLIC lists the libraries
# its headers include from (its users get them too); PRIVATE the ones only its sources use.
# Which folder may include from which is checked by tests/layering against docs/architecture.md.
function(gb_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE;DEPS" ${ARGN})
  if(ARG_DEPS)
    message(FATAL_ERROR "gb_library(${name}): DEPS is not a keyword any more; split the list into "
      "PUBLIC (included from the library's headers) and PRIVATE (from its sources only)")
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC gb_options ${ARG_PUBLIC})
  if(ARG_PRIVATE)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE})
  endif()
endfunction()

# gb_test(<name> SOURCES ... [DEPS ...])
# A GoogleTest executable whose tests CTest discovers one by one.
function(gb_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE gb_options ${ARG_DEPS} GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# gb_benchmark(<name> SOURCES ... [DEPS ...])
function(gb_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE gb_options ${ARG_DEPS} benchmark::benchmark)
endfunction()

# gb_display_test(<name> <target>)
# A test binary that draws into a real window: under CTest it runs inside its own virtual X
# server when xvfb-run is installed (one at a time), and its tests skip when no display opens.
function(gb_display_test name target)
  if(GB_XVFB_RUN)
    add_test(NAME ${name} COMMAND ${GB_XVFB_RUN} -a -s "-screen 0 1280x720x24" $<TARGET_FILE:${target}>)
  else()
    add_test(NAME ${name} COMMAND ${target})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 120 RESOURCE_LOCK xvfb
    SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

if(GB_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  find_program(GB_XVFB_RUN xvfb-run)
endif()
if(GB_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
