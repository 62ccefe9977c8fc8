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

# Qt's offscreen platform, which the tests use, takes its fonts on Windows from Qt's own
# fonts folder alone, and the cross Qt has none: without one the checks of the code box's
# face would find no font at all. A qt.conf beside the test programs points that folder
# at one of the build's own holding the Noto CJK collection the Linux build uses, where the
# machine has it. The prefix stays the cross Qt's, so plugins and translations come from
# where they did. The shipped program folder has a qt.conf of its own and is not touched.
if(CMAKE_CROSSCOMPILING_EMULATOR)
    # A host file: find_file() would look inside the cross root only.
    set(cjk_collection /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
    if(EXISTS ${cjk_collection})
        set(test_fonts ${CMAKE_BINARY_DIR}/wine/qt/fonts)
        file(MAKE_DIRECTORY ${test_fonts})
        file(CREATE_LINK ${cjk_collection} ${test_fonts}/NotoSansCJK-Regular.ttc SYMBOLIC)
        file(WRITE ${CMAKE_BINARY_DIR}/qt.conf
             "[Paths]\nPrefix=Z:${QT6_INSTALL_PREFIX}\nLibraries=Z:${CMAKE_BINARY_DIR}/wine/qt\n")
    endif()
endif()
