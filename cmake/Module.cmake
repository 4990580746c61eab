# Shared build settings and the helpers every folder's CMakeLists uses.

# Compile options for every target of the project: warnings, strict floating point, sanitizers.
function(morvalent_options target)
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "INTERFACE_LIBRARY")
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -ffp-contract=off -fno-fast-math)
  if(MORVALENT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  if(MORVALENT_FUZZ)
    # Coverage for libFuzzer in every library the fuzz targets link, with the same sanitizers.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  elseif(MORVALENT_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# morvalent_module(<target> [DEPS <targets>...])
# A library made of every .cpp in the calling folder (not its sub-folders). A folder with no
# sources yet becomes an interface library, so dependants link it either way.
function(morvalent_module target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    morvalent_options(${target})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# morvalent_test(<name> SOURCES <files>... [LIBS <targets>...] [LABELS <labels>...]
#                [FULL_SCREEN <gtest filter>])
# One GoogleTest executable registered with CTest. Label "gl" marks tests that need a display
# (the test script runs CTest under Xvfb); "e2e" marks whole-program runs. FULL_SCREEN names the
# cases (a GoogleTest filter, patterns joined by ':') that switch a window to full screen or
# change the display mode: CTest runs each of them with no other test beside it (RUN_SERIAL),
# so no parallel test's window can take the focus from it and hang it until its timeout.
function(morvalent_test name)
  cmake_parse_arguments(ARG "" "FULL_SCREEN" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(MORVALENT_SANITIZE AND ("gl" IN_LIST ARG_LABELS OR "e2e" IN_LIST ARG_LABELS))
    # The leak check at exit names the GL driver's own allocations only while it is mapped.
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/keep_gl_driver_mapped.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    MORVALENT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    MORVALENT_TEST_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  morvalent_options(${name})
  if(ARG_FULL_SCREEN)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_FULL_SCREEN}"
      PROPERTIES LABELS "${ARG_LABELS}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_FULL_SCREEN}"
      PROPERTIES LABELS "${ARG_LABELS}" RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# morvalent_scene(<name> [DEPS <targets>...])
# One scene of the running order: the library morvalent_scene_<name> made of every .cpp in the
# calling folder (scenes/<name>/), linked into morvalent_scenes and so into the shell.
function(morvalent_scene name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  morvalent_module(morvalent_scene_${name} DEPS morvalent_scene_base ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY MORVALENT_SCENE_LIBRARIES morvalent_scene_${name})
endfunction()
