# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the posix thread model,
# which std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TESK_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TESK_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESK_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TESK_MINGW_PREFIX}-windres)

# Libraries and headers come from the MinGW root and from the libraries built beside the
# project; programs (the framework's juceaide, python, makensis) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The framework's CMake support is architecture-independent; it is found where Debian puts it.
if(NOT JUCE_DIR)
    file(GLOB _tesk_juce_dirs /usr/lib/*/cmake/JUCE-*)
    if(_tesk_juce_dirs)
        list(GET _tesk_juce_dirs 0 _tesk_juce_dir)
        set(JUCE_DIR ${_tesk_juce_dir} CACHE PATH "The framework's CMake package")
    endif()
endif()
