# Fuzz targets, one per kind of outside input, each a libFuzzer entry point. A normal build makes
# a replay program of each that runs the target once on every file of its corpus, as an ordinary
# test; a build with TESK_FUZZ=ON (clang) makes libFuzzer programs of them, which scripts/fuzz.sh
# runs, and whose replay of the corpus is the same test.
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})

function(tesk_add_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(fuzz_${name} ${ARG_SOURCES})
        target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS} tesk::warnings)

    if(TESK_FUZZ)
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        # libFuzzer runs one empty input when a corpus is empty, and passes: an empty corpus must fail.
        add_test(NAME fuzz_replay_${name}
                 COMMAND sh -c "test -n \"$(ls -A \"$1\")\" || { echo \"no seeds in $1\" >&2; exit 1; }; exec \"$0\" -runs=0 \"$1\""
                         $<TARGET_FILE:fuzz_${name}> ${fuzz_dir}/corpus/${name})
    else()
        target_sources(fuzz_${name} PRIVATE ${fuzz_dir}/ReplayMain.cpp)
        add_test(NAME fuzz_replay_${name} COMMAND fuzz_${name} ${fuzz_dir}/corpus/${name})
    endif()

    set_tests_properties(fuzz_replay_${name} PROPERTIES TIMEOUT 300 LABELS unit)
endfunction()

tesk_add_fuzz_target(map_file SOURCES ${fuzz_dir}/FuzzMapFile.cpp LIBS tesk::core)
tesk_add_fuzz_target(picture SOURCES ${fuzz_dir}/FuzzPicture.cpp LIBS tesk::picture)
tesk_add_fuzz_target(catalogue SOURCES ${fuzz_dir}/FuzzCatalogue.cpp LIBS tesk::firmware)
tesk_add_fuzz_target(upload_input SOURCES ${fuzz_dir}/FuzzUploadInput.cpp LIBS tesk::firmware)
tesk_add_fuzz_target(port_name SOURCES ${fuzz_dir}/FuzzPortName.cpp LIBS tesk::firmware)
tesk_add_fuzz_target(simulated_surface SOURCES ${fuzz_dir}/FuzzSimulatedSurface.cpp LIBS tesk::simulator)
tesk_add_fuzz_target(simulated_loader SOURCES ${fuzz_dir}/FuzzSimulatedLoader.cpp LIBS tesk::firmware tesk::simulator)
tesk_add_fuzz_target(surface_traffic SOURCES ${fuzz_dir}/FuzzSurfaceTraffic.cpp LIBS tesk::core)
tesk_add_fuzz_target(settings_restore SOURCES ${fuzz_dir}/FuzzSettingsRestore.cpp LIBS tesk::core)
set(map_report_sources ${PROJECT_SOURCE_DIR}/cli/MapReport.cpp ${PROJECT_SOURCE_DIR}/cli/TerminalText.cpp)
tesk_add_fuzz_target(map_outputs SOURCES ${fuzz_dir}/FuzzMapOutputs.cpp ${map_report_sources} LIBS tesk::core tesk::picture)
tesk_add_fuzz_target(map_pieces SOURCES ${fuzz_dir}/FuzzMapPieces.cpp ${map_report_sources} LIBS tesk::core tesk::picture)
# The SVG and JSON checks read with conforming parsers that build nothing.
find_package(EXPAT REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(YAJL REQUIRED IMPORTED_TARGET yajl)
foreach(target fuzz_picture fuzz_map_outputs fuzz_map_pieces)
    target_link_libraries(${target} PRIVATE EXPAT::EXPAT)
endforeach()
foreach(target fuzz_map_outputs fuzz_map_pieces)
    target_link_libraries(${target} PRIVATE PkgConfig::YAJL)
endforeach()
