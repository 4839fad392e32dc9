# Installing and packaging, checked from outside: the staged install by the desktop's, the
# software centre's, the MIME database's and man's own validators and by bash completing at a
# prompt; the Debian package by dpkg and lintian. Both read the programs the build made, so they
# run after it, never as part of the sanitizer run.
add_test(NAME install_tree
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_install_tree.py
                 --build ${PROJECT_BINARY_DIR} --source ${PROJECT_SOURCE_DIR} --version ${PROJECT_VERSION})
set_tests_properties(install_tree PROPERTIES TIMEOUT 300 LABELS e2e)

add_test(NAME package_deb
         COMMAND python3 ${CMAKE_CURRENT_LIST_DIR}/test_package_deb.py
                 --build ${PROJECT_BINARY_DIR} --version ${PROJECT_VERSION})
set_tests_properties(package_deb PROPERTIES TIMEOUT 900 LABELS e2e)
