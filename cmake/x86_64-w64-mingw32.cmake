# Cross-compiles for 64-bit Windows with Debian's mingw-w64, posix threading variant (JUCE uses
# std::thread and friends, which the win32 variant lacks).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (VEXIL_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${VEXIL_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${VEXIL_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${VEXIL_MINGW_TRIPLE}-windres)
set (CMAKE_AR ${VEXIL_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set (CMAKE_RANLIB ${VEXIL_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

set (CMAKE_FIND_ROOT_PATH /usr/${VEXIL_MINGW_TRIPLE})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE config lives in the build machine's multiarch folder, which a cross build does not
# search. It is usable as is: its juceaide is a Linux program that runs here at build time.
set (JUCE_DIR /usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 CACHE PATH "Debian's JUCE CMake config")

# Wine runs what the build produces, should anything need to run a target program.
set (CMAKE_CROSSCOMPILING_EMULATOR wine)
