# Upload of the largest firmware image to the simulated loader, against the protocol's own floor.
add_executable(bench_firmware_upload ${CMAKE_CURRENT_LIST_DIR}/FirmwareUploadBench.cpp)
target_link_libraries(bench_firmware_upload PRIVATE tesk::firmware tesk::simulator tesk::warnings)

add_custom_target(bench_firmware
    COMMAND bench_firmware_upload
    DEPENDS bench_firmware_upload
    USES_TERMINAL
    COMMENT "Firmware upload time over the protocol's floor")
