add_executable(single_instance_probe ${CMAKE_CURRENT_LIST_DIR}/single_instance_probe.cpp)
target_link_libraries(single_instance_probe PRIVATE tesk::platform tesk::warnings)

add_test(NAME e2e_single_instance
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/../e2e/test_single_instance.py --probe $<TARGET_FILE:single_instance_probe>)
set_tests_properties(e2e_single_instance PROPERTIES TIMEOUT 120 LABELS e2e)

# Outside text, the reader of outside XML, and the simulated product.
tesk_add_gtest(platform_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/OutsideTextTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/SafeXmlTests.cpp
        $<$<NOT:$<PLATFORM_ID:Windows>>:${CMAKE_CURRENT_LIST_DIR}/SingleInstanceTests.cpp>
        $<$<NOT:$<PLATFORM_ID:Windows>>:${CMAKE_CURRENT_LIST_DIR}/WholeFileTests.cpp>
        ${CMAKE_CURRENT_LIST_DIR}/SimulatedProductTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ReplaceFileTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ConsoleTests.cpp
    LIBS tesk::platform tesk::simulator)
