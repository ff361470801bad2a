# Cross-compiling for 64-bit Windows with clang and Debian's mingw-w64: its headers, import
# libraries and runtime, the C++ library of its gcc (win32 threading model), and its linker.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${triple})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${triple})
set(CMAKE_RC_COMPILER ${triple}-windres)

# The mingw-w64 headers and libraries; as the sysroot they also keep the host's own
# /usr/include out of the search.
set(CMAKE_SYSROOT /usr/${triple})
set(CMAKE_FIND_ROOT_PATH ${CMAKE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The C++ library is the one of mingw-w64's gcc (win32 threads), as in the gcc build. clang
# does not take Debian's folder for it (named "12-win32", not a bare version) for a gcc
# installation, so it is named here: its headers as system headers on every C++ compile
# (kept when a build sets CMAKE_CXX_FLAGS), its folder on the link line.
file(GLOB mingw_gcc_dirs LIST_DIRECTORIES true /usr/lib/gcc/${triple}/*-win32)
list(SORT mingw_gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET mingw_gcc_dirs 0 mingw_gcc)
if(NOT IS_DIRECTORY "${mingw_gcc}/include/c++")
  message(FATAL_ERROR "No mingw-w64 gcc (win32 threads) below /usr/lib/gcc/${triple}")
endif()
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES
  ${mingw_gcc}/include/c++ ${mingw_gcc}/include/c++/${triple} ${mingw_gcc}/include/c++/backward)
# A static runtime, as with gcc: the programs (and the tests' DLLs) import only Windows' own
# DLLs.
#
# Linked by LLVM's linker, as the shipped programs are. On this target both compilers give
# each object its own copy of the standard types' type information; gcc's C++ library marks
# its copies of the type names "same size" and pads them to 16 bytes, clang marks its own
# "any" at the string's length. GNU ld holds such pairs to one size and warns for each
# ("libstdc++.a(eh_alloc.o): duplicate section `.rdata$_ZTSSt9exception[...]' has different
# size"); ld.lld takes the mix, as MinGW builds give it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-L${mingw_gcc} -static -fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-L${mingw_gcc} -static -fuse-ld=lld")
# The custom actions' DLL is a module (no import library).
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-L${mingw_gcc} -static -fuse-ld=lld")

# Test programs run under Wine, each in a prefix of its own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine-run)
