# The wire bytes of factory maps, the map-file seeds and editing sequences, held against a
# recording made before the maps' state moved into the maps alone.
add_executable(wire_corpus_driver ${CMAKE_CURRENT_LIST_DIR}/WireCorpusDriver.cpp)
target_link_libraries(wire_corpus_driver PRIVATE tesk::core tesk::warnings)

add_test(NAME wire_corpus
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/wire_corpus.py --driver $<TARGET_FILE:wire_corpus_driver>)
set_tests_properties(wire_corpus PROPERTIES TIMEOUT 300 LABELS e2e)
