# The mapping model: vocabulary, map document, factory defaults, value lists and names.
tesk_add_gtest(model_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/VocabularyTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ControllerMapTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/FactoryDefaultsTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ControlRecordTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ValueListTests.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NameTests.cpp
    LIBS tesk::model)
