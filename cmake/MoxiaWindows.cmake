# The Windows build made on Linux (cmake/toolchain-mingw-w64.cmake): where the DLLs
# its programs import come from, and how CTest runs those programs here, under Wine.
# Included before the targets are made, so they all take the emulator.
include_guard(GLOBAL)

# The folders that hold the DLLs the programs import: the cross Qt's bin/ and the
# compiler's own runtime (libstdc++, libgcc_s, winpthread), as the compiler lists them.
execute_process(
    COMMAND ${CMAKE_CXX_COMPILER} -print-search-dirs
    OUTPUT_VARIABLE search_dirs
    COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "libraries: =([^\n]*)" _ "${search_dirs}")
string(REPLACE ":" ";" runtime_dirs "${CMAKE_MATCH_1}")
set(MOXIA_WINDOWS_DLL_DIRS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS})
foreach(dir IN LISTS runtime_dirs)
    if(IS_DIRECTORY ${dir})
        file(REAL_PATH ${dir} dir)
        list(APPEND MOXIA_WINDOWS_DLL_DIRS ${dir})
    endif()
endforeach()
list(REMOVE_DUPLICATES MOXIA_WINDOWS_DLL_DIRS)
string(JOIN ":" MOXIA_WINDOWS_DLL_PATH ${MOXIA_WINDOWS_DLL_DIRS})

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(MOXIA_WINE wine)
    if(MOXIA_WINE)
        # One Wine prefix for the build folder's tests, made on first use.
        set(CMAKE_CROSSCOMPILING_EMULATOR
            ${PROJECT_SOURCE_DIR}/tests/wine/winerun
            --prefix ${CMAKE_BINARY_DIR}/wine/prefix
            --dlls ${MOXIA_WINDOWS_DLL_PATH}
            --)
    else()
        message(STATUS "wine not found: the tests of this build cannot run here")
    endif()
endif()
