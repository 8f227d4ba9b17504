# Initial cache of the fuzz tree: `cmake -C fuzz/settings.cmake -S . -B build/fuzz` (scripts/fuzz does).
# Every library of the tree gets coverage and the sanitizers, so album-render built here is an
# ASan+UBSan program too; only the targets in fuzz/ link libFuzzer itself.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE Debug CACHE STRING "")
set(ALBUM_SANITIZE "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined")
set(CMAKE_C_FLAGS "-O1 -fno-omit-frame-pointer ${ALBUM_SANITIZE}" CACHE STRING "")
set(CMAKE_CXX_FLAGS "-O1 -fno-omit-frame-pointer ${ALBUM_SANITIZE}" CACHE STRING "")
set(ALBUM_FUZZ ON CACHE BOOL "")
