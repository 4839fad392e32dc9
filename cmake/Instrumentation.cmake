# Sanitizers and fuzzing coverage for the project's own code, added to every target defined
# after this point. The framework's library gets its own, narrower set (cmake/juce).
if(TESK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "TESK_FUZZ needs clang (configure with CC=clang-14 CXX=clang++-14)")
endif()

if(TESK_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

if(TESK_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
