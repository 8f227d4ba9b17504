# Settings shared by every target of ours, and the helpers the folders use.

set(ALBUM_WARNINGS -Wall -Wextra -Werror)
# The fuzz tree (fuzz/settings.cmake) builds with clang, whose warnings differ from gcc's:
# there they are shown but do not stop the build.
if(ALBUM_FUZZ)
  list(APPEND ALBUM_WARNINGS -Wno-error)
endif()

# ALBUM_RELEASE: the tree of what ships (AlbumViewer.exe, album-pack): small code without debug
# information; functions and data nothing uses are dropped at link time. The decoders' loops keep
# their speed (album_hot_loops below).
option(ALBUM_RELEASE "Build what ships: small, without debug information" OFF)
if(ALBUM_RELEASE)
  add_compile_options(-Os -g0 -ffunction-sections -fdata-sections -fno-exceptions -fno-asynchronous-unwind-tables)
  add_link_options(-Wl,--gc-sections -s)
endif()

# album_hot_loops(TARGET [FASTEST file...]): code whose speed the user sees (decoding, dithering)
# is built at one optimisation level in every tree, whatever the tree's build type, so that the
# bench measures what ships; the FASTEST files, the loops that gain most from it, at a higher one
# (the viewer's size budget leaves no room for all of the code there). The levels were chosen by
# measurement (README, Performance); album-bench prints them.
set(ALBUM_HOT_LOOPS_OPT -O2)
set(ALBUM_FASTEST_OPT -O3)
function(album_hot_loops name)
  cmake_parse_arguments(A "" "" "FASTEST" ${ARGN})
  target_compile_options(${name} PRIVATE ${ALBUM_HOT_LOOPS_OPT})
  if(A_FASTEST)
    # Called from the target's own folder, where its sources' properties are seen.
    set_source_files_properties(${A_FASTEST} PROPERTIES COMPILE_OPTIONS ${ALBUM_FASTEST_OPT})
  endif()
endfunction()

if(WIN32)
  # One self-contained executable: no DLL of the C or C++ runtime beside it.
  set(ALBUM_WIN32_LINK -static -static-libgcc -static-libstdc++)
  # A 32-bit program may then use the whole 4 GiB a 64-bit Windows gives it, not 2 GiB: room
  # for a large photo's bitmap and coefficients beside the album in a crowded address space.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    list(APPEND ALBUM_WIN32_LINK -Wl,--large-address-aware)
  endif()
  # Every processor that runs a Windows the viewer supports has SSE2: the 32-bit build uses it
  # for its plain code and floating point too, instead of the x87 unit of the i686 default.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    add_compile_options(-msse2 -mfpmath=sse)
  endif()
  add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
endif()

# album_library(NAME SOURCES... [LIBS ...]): a static library of our own code.
function(album_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ALBUM_WARNINGS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# album_executable(NAME SOURCES... [LIBS ...] [GUI] [NARROW_MAIN]): a program of ours. On Windows
# it starts at wmain (wWinMain for GUI), or at main with NARROW_MAIN.
function(album_executable name)
  cmake_parse_arguments(A "GUI;NARROW_MAIN" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ALBUM_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  if(WIN32)
    target_link_options(${name} PRIVATE ${ALBUM_WIN32_LINK})
    if(NOT A_NARROW_MAIN)
      target_link_options(${name} PRIVATE -municode)
    endif()
    if(A_GUI)
      target_link_options(${name} PRIVATE -mwindows)
    endif()
  endif()
endfunction()

# GoogleTest: the system library natively; built from Debian's sources for the Windows trees.
if(CMAKE_CROSSCOMPILING)
  if(NOT TARGET gtest)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endif()
  set(ALBUM_GTEST gtest gtest_main)
else()
  find_package(GTest REQUIRED)
  set(ALBUM_GTEST GTest::gtest GTest::gtest_main)
endif()

# album_unit_test(NAME SOURCES... LIBS ...): a GoogleTest program run by ctest;
# in the Windows trees ctest runs it under Wine (the cross-compiling emulator).
function(album_unit_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE ${ALBUM_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} ${ALBUM_GTEST})
  if(WIN32)
    target_link_options(${name} PRIVATE ${ALBUM_WIN32_LINK})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "ALBUM_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ALBUM_TESTDATA=${PROJECT_SOURCE_DIR}/../shared/testdata;ALBUM_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# album_japanese_windows_test(NAME COMMAND...): a test run as on a Japanese Windows. Wine takes
# its code page (932) from LC_ALL; the locale must exist for its file names to stay UTF-8, so it
# is made inside the tree (localedef, from Debian's locales). Where it cannot be made, the test
# says so and ctest reports it skipped.
function(album_japanese_windows_test name)
  set(locales ${CMAKE_BINARY_DIR}/locale)
  if(NOT EXISTS ${locales}/ja_JP.UTF-8)
    file(MAKE_DIRECTORY ${locales})
    execute_process(COMMAND localedef -i ja_JP -f UTF-8 ${locales}/ja_JP.UTF-8 OUTPUT_QUIET ERROR_QUIET)
  endif()
  add_test(NAME ${name} COMMAND ${ARGN})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
    ENVIRONMENT "LOCPATH=${locales};LC_ALL=ja_JP.UTF-8;ALBUM_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures;ALBUM_BIN=${CMAKE_BINARY_DIR}/bin")
endfunction()

# album_pack_terminal_test(NAME): the tree's album-pack on a terminal and redirected, as a person
# runs it (tests/unit/tools/terminal_progress.sh; the Windows trees' under Wine).
function(album_pack_terminal_test name)
  set(run "")
  if(WIN32)
    set(run ${PROJECT_SOURCE_DIR}/scripts/wine-run)
  endif()
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/unit/tools/terminal_progress.sh $<TARGET_FILE:album-pack> ${run})
endfunction()

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
