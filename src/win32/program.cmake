# SPDX-License-Identifier: MIT
# The Windows program launch.exe: the one program of src/app on the Win32 components (included
# by the components' CMakeLists.txt), and the Windows tests.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(win32_dir ${PROJECT_SOURCE_DIR}/src/win32)

# The program's sources are those of the Linux build; only the form's data and the icons are
# made differently: ui_Unit1.h by ui2cpp.py (uic's layout), the .ico files from the XPM pictures.
set(LAUNCH_APP_DIR ${PROJECT_SOURCE_DIR}/src/app CACHE PATH "The program's shared sources")
set(generated ${CMAKE_BINARY_DIR}/src/win32/generated)
file(MAKE_DIRECTORY ${generated})
add_custom_command(
    OUTPUT ${generated}/ui_Unit1.h
    COMMAND ${Python3_EXECUTABLE} ${win32_dir}/tools/ui2cpp.py
            ${LAUNCH_APP_DIR}/Unit1.ui ${generated}/ui_Unit1.h
    DEPENDS ${LAUNCH_APP_DIR}/Unit1.ui ${win32_dir}/tools/ui2cpp.py
    COMMENT "Form data from Unit1.ui")
# The icons: the application's (16, 32, 48 and 256 pixels; the 32-pixel one is the 16-colour
# picture, the others the desktop icon's sizes) and the window's flask (32 and 16 pixels).
set(hicolor ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor)
set(application_pictures ${hicolor}/16x16/apps/${LAUNCH_APP_ID}.png ${LAUNCH_APP_DIR}/icons/application.xpm
    ${hicolor}/48x48/apps/${LAUNCH_APP_ID}.png ${hicolor}/256x256/apps/${LAUNCH_APP_ID}.png)
set(flask_pictures ${LAUNCH_APP_DIR}/icons/flask.xpm ${LAUNCH_APP_DIR}/icons/flask-16.xpm)
set(icons)
foreach(icon flask application)
    add_custom_command(
        OUTPUT ${generated}/${icon}.ico
        COMMAND ${Python3_EXECUTABLE} ${win32_dir}/tools/xpm2ico.py ${generated}/${icon}.ico
                ${${icon}_pictures}
        DEPENDS ${${icon}_pictures} ${win32_dir}/tools/xpm2ico.py
        COMMENT "Icon ${icon}.ico")
    list(APPEND icons ${generated}/${icon}.ico)
endforeach()

# The controls' glyphs, as icon resources from the pictures the Linux controls show.
set(glyph_icons)
foreach(glyph drive-removable drive-fixed drive-remote drive-optical drive-ram
              folder-open folder-current folder-closed)
    add_custom_command(
        OUTPUT ${generated}/${glyph}.ico
        COMMAND ${Python3_EXECUTABLE} ${win32_dir}/tools/xpm2ico.py --corner-transparent
                ${generated}/${glyph}.ico ${PROJECT_SOURCE_DIR}/src/glyphs/${glyph}.xpm
        DEPENDS ${PROJECT_SOURCE_DIR}/src/glyphs/${glyph}.xpm ${win32_dir}/tools/xpm2ico.py
        COMMENT "Glyph ${glyph}.ico")
    list(APPEND glyph_icons ${generated}/${glyph}.ico)
endforeach()
# Test programs that show the controls link the glyphs alone (a static library's resources
# would be dropped); launch.exe compiles them into its one resource script.
set_source_files_properties(${win32_dir}/components/glyphs.rc PROPERTIES OBJECT_DEPENDS "${glyph_icons}")
add_library(launch_glyphs OBJECT ${win32_dir}/components/glyphs.rc ${glyph_icons})
target_include_directories(launch_glyphs PRIVATE ${generated})

# The version resource and the manifest carry project()'s version; the copyright line is LICENSE's.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE LAUNCH_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9]+ " "" LAUNCH_COMPANY "${LAUNCH_COPYRIGHT}")
set(LAUNCH_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(LAUNCH_VERSION_PATCH ${PROJECT_VERSION_PATCH})
if("${LAUNCH_VERSION_MINOR}" STREQUAL "")
    set(LAUNCH_VERSION_MINOR 0)
endif()
if("${LAUNCH_VERSION_PATCH}" STREQUAL "")
    set(LAUNCH_VERSION_PATCH 0)
endif()
set(LAUNCH_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${LAUNCH_VERSION_MINOR}.${LAUNCH_VERSION_PATCH}.0)
configure_file(${win32_dir}/version.h.in ${generated}/version.h @ONLY)
configure_file(${win32_dir}/launch.manifest ${generated}/launch.manifest @ONLY)
set_source_files_properties(${win32_dir}/launch.rc PROPERTIES
    OBJECT_DEPENDS "${icons};${glyph_icons};${generated}/version.h;${generated}/launch.manifest")

add_executable(launch WIN32
    ${LAUNCH_APP_DIR}/main.cpp ${LAUNCH_APP_DIR}/Unit1.cpp ${generated}/ui_Unit1.h ${win32_dir}/launch.rc)
target_include_directories(launch PRIVATE ${LAUNCH_APP_DIR} ${generated} ${win32_dir}/components)
target_link_libraries(launch PRIVATE launch_winmain launch_components)
# Windows 6.0 and later, terminal-server aware; dynamic base, high-entropy addresses and NX are
# the linker's defaults and stay on (the tests read them from the file).
target_link_options(launch PRIVATE -municode -mwindows -Wl,--major-subsystem-version,6
                    -Wl,--minor-subsystem-version,0 -Wl,--tsaware -Wl,--dynamicbase
                    -Wl,--high-entropy-va -Wl,--nxcompat)
set_target_properties(launch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The exe as shipped is stripped; its symbols go to launch.debug beside it, found by the
# debuggers through the debug link.
find_program(LAUNCH_OBJCOPY NAMES x86_64-w64-mingw32-objcopy REQUIRED)
add_custom_command(TARGET launch POST_BUILD
    COMMAND ${LAUNCH_OBJCOPY} --only-keep-debug $<TARGET_FILE:launch> ${CMAKE_BINARY_DIR}/launch.debug
    COMMAND ${LAUNCH_OBJCOPY} --strip-all --add-gnu-debuglink=${CMAKE_BINARY_DIR}/launch.debug
            $<TARGET_FILE:launch>
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Stripping launch.exe, its symbols in launch.debug")

# The Windows packages (tools/dev windows-package): the per-user .msi and the portable .zip.
set(LAUNCH_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
add_custom_target(windows_package
    COMMAND ${Python3_EXECUTABLE} ${win32_dir}/package/package.py ${LAUNCH_PACKAGE_DIR}
            ${PROJECT_VERSION} $<TARGET_FILE:launch> ${PROJECT_SOURCE_DIR}/LICENSE
            ${PROJECT_SOURCE_DIR}/README.md
    DEPENDS launch ${win32_dir}/package/package.py ${win32_dir}/package/launch.wxs
    COMMENT "The .msi and the portable .zip in ${LAUNCH_PACKAGE_DIR}")

if(LAUNCH_BENCH)
    add_subdirectory(${PROJECT_SOURCE_DIR}/bench/win32 ${CMAKE_BINARY_DIR}/bench/win32)
endif()

# The Windows tests. The core's tests (tests/core) run under Wine through the same emulator, in
# a Wine world of their own.
if(LAUNCH_TESTS)
    enable_testing()
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/win32 ${CMAKE_BINARY_DIR}/tests/win32)
endif()
