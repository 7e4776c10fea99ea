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
set(icons)
foreach(icon flask application)
    add_custom_command(
        OUTPUT ${generated}/${icon}.ico
        COMMAND ${Python3_EXECUTABLE} ${win32_dir}/tools/xpm2ico.py
                ${LAUNCH_APP_DIR}/icons/${icon}.xpm ${generated}/${icon}.ico
        DEPENDS ${LAUNCH_APP_DIR}/icons/${icon}.xpm ${win32_dir}/tools/xpm2ico.py
        COMMENT "Icon ${icon}.ico")
    list(APPEND icons ${generated}/${icon}.ico)
endforeach()
set_source_files_properties(${win32_dir}/launch.rc PROPERTIES OBJECT_DEPENDS "${icons}")

# The controls' glyphs, as icon resources from the pictures the Linux controls show. Every
# program that shows the controls links them in (a static library's resources would be dropped).
set(glyph_icons)
foreach(glyph drive-removable drive-fixed drive-remote drive-optical drive-ram
              folder-open folder-current folder-closed)
    add_custom_command(
        OUTPUT ${generated}/${glyph}.ico
        COMMAND ${Python3_EXECUTABLE} ${win32_dir}/tools/xpm2ico.py --corner-transparent
                ${PROJECT_SOURCE_DIR}/src/glyphs/${glyph}.xpm ${generated}/${glyph}.ico
        DEPENDS ${PROJECT_SOURCE_DIR}/src/glyphs/${glyph}.xpm ${win32_dir}/tools/xpm2ico.py
        COMMENT "Glyph ${glyph}.ico")
    list(APPEND glyph_icons ${generated}/${glyph}.ico)
endforeach()
set_source_files_properties(${win32_dir}/components/glyphs.rc PROPERTIES OBJECT_DEPENDS "${glyph_icons}")
add_library(launch_glyphs OBJECT ${win32_dir}/components/glyphs.rc ${glyph_icons})
target_include_directories(launch_glyphs PRIVATE ${generated})

add_executable(launch WIN32
    ${LAUNCH_APP_DIR}/main.cpp ${LAUNCH_APP_DIR}/Unit1.cpp ${generated}/ui_Unit1.h ${win32_dir}/launch.rc)
target_include_directories(launch PRIVATE ${LAUNCH_APP_DIR} ${generated})
target_link_libraries(launch PRIVATE launch_winmain launch_components launch_glyphs)
target_link_options(launch PRIVATE -municode -mwindows)
set_target_properties(launch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(LAUNCH_BENCH)
    add_subdirectory(${PROJECT_SOURCE_DIR}/bench/win32 ${CMAKE_BINARY_DIR}/bench/win32)
endif()

# The Windows tests. The core's tests (tests/core) run under Wine through the same emulator, in
# a Wine world of their own.
if(LAUNCH_TESTS)
    enable_testing()
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/win32 ${CMAKE_BINARY_DIR}/tests/win32)
endif()
