# SPDX-License-Identifier: MIT
# Delay-import libraries (MinGW-w64 dlltool): a program linked with one loads the DLL at its first
# call into it, not before the program starts. launch.exe so loads the window, drawing, shell and
# network DLLs only when it first uses them: its start reaches its own code sooner, and the worker
# role, which needs none of them for its jobs, starts without them. Each library holds every
# function of the system's import library of the same DLL.
#   launch_delayed_import(<target name> <import library name> <DLL file name>)
function(launch_delayed_import target name dll)
    find_library(LAUNCH_IMPORT_LIBRARY_${name} NAMES ${name} REQUIRED)
    set(library ${LAUNCH_IMPORT_LIBRARY_${name}})
    set(out ${CMAKE_BINARY_DIR}/delayed-imports)
    file(MAKE_DIRECTORY ${out})
    execute_process(COMMAND ${CMAKE_NM} ${library} OUTPUT_VARIABLE symbols
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${CMAKE_NM} could not read ${library}")
    endif()
    string(REGEX MATCHALL "I __imp_[^\n]+" imports "${symbols}")
    list(TRANSFORM imports REPLACE "^I __imp_" "")
    list(REMOVE_DUPLICATES imports)
    list(SORT imports)
    list(JOIN imports "\n" names)
    file(WRITE ${out}/${name}.def "LIBRARY ${dll}\nEXPORTS\n${names}\n")
    execute_process(COMMAND ${CMAKE_DLLTOOL} --input-def ${out}/${name}.def --dllname ${dll}
                            --output-delaylib ${out}/lib${name}-delayed.a
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${CMAKE_DLLTOOL} could not make the delay-import library of ${dll}")
    endif()
    add_library(${target} STATIC IMPORTED GLOBAL)
    set_target_properties(${target} PROPERTIES IMPORTED_LOCATION ${out}/lib${name}-delayed.a)
    # The helper that loads the DLL at the first call.
    target_link_libraries(${target} INTERFACE delayimp)
endfunction()
