# SPDX-License-Identifier: MIT
# GoogleTest for the MinGW-w64 build: Debian ships its sources (libgtest-dev), not a Windows
# build, so they are built here once, with the project's warnings off.
if(NOT TARGET gtest)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    set_target_properties(gtest gtest_main PROPERTIES COMPILE_OPTIONS "-w")
endif()
set(GTest_FOUND TRUE)
set(GTEST_FOUND TRUE)
