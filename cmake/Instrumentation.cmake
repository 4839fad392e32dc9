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
    # The list is read under a name that follows its content, so that a change to it rebuilds
    # what it instruments (the compiler does not list it among a source's dependencies).
    set(coverage_ignore ${CMAKE_CURRENT_LIST_DIR}/fuzz-coverage-ignore.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${coverage_ignore})
    file(MD5 ${coverage_ignore} coverage_ignore_hash)
    set(coverage_ignore_copy ${CMAKE_BINARY_DIR}/fuzz-coverage-ignore-${coverage_ignore_hash}.txt)
    configure_file(${coverage_ignore} ${coverage_ignore_copy} COPYONLY)
    add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${coverage_ignore_copy})
endif()
