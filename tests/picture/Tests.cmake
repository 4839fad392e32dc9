# The printable picture: its layout against the surface's places, the SVG text and the PNG.
tesk_add_gtest(picture_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/PictureTests.cpp
    LIBS tesk::picture tesk_test_core)
