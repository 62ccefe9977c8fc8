# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers. The posix
# flavour is the one with std::thread and std::mutex, which Qt needs.
#
#   cmake -S . -B build-win -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake \
#         -DCMAKE_PREFIX_PATH=<cross Qt prefix> -DQT_HOST_PATH=/usr
#
# scripts/windows builds the cross Qt and fills these in. The same file builds that Qt.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MOXIA_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MOXIA_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MOXIA_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MOXIA_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MOXIA_MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MOXIA_MINGW_TRIPLET}-ranlib CACHE FILEPATH "")
set(CMAKE_OBJDUMP ${MOXIA_MINGW_TRIPLET}-objdump CACHE FILEPATH "")
set(CMAKE_STRIP ${MOXIA_MINGW_TRIPLET}-strip CACHE FILEPATH "")

# Headers, libraries and CMake packages come from the MinGW sysroot and from the
# prefixes given on the command line (the cross Qt), never from the host's /usr;
# programs (moc, rcc, uic, the host moxia-lib) are the host's own.
# CMAKE_PREFIX_PATH entries are added as roots of their own: under ONLY a prefix
# that is not below a root would not be searched at all. The toolchain file is
# read again for every try_compile, hence the duplicate check.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${MOXIA_MINGW_TRIPLET})
foreach(prefix IN LISTS CMAKE_PREFIX_PATH)
    if(NOT prefix IN_LIST CMAKE_FIND_ROOT_PATH)
        list(APPEND CMAKE_FIND_ROOT_PATH ${prefix})
    endif()
endforeach()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# try_compile projects need the prefixes too, or the check above finds nothing there.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CMAKE_PREFIX_PATH)
