# A program outside the tree links the installed library.
add_test(NAME install_and_link_outside
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/install/check-install.sh ${PROJECT_BINARY_DIR} ${PROJECT_SOURCE_DIR}
    $<BOOL:${GIF_FOUND}>)
set_tests_properties(install_and_link_outside PROPERTIES LABELS "install")
