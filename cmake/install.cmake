include(CMakePackageConfigHelpers)

install(TARGETS vq EXPORT vqTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(TARGET vqdemo)
  install(TARGETS vqdemo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vqcapture)
  install(TARGETS vqcapture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY include/vq DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT vqTargets NAMESPACE vq:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vq)
configure_package_config_file(cmake/vqConfig.cmake.in
  ${PROJECT_BINARY_DIR}/vqConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vq)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vqConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/vqConfig.cmake ${PROJECT_BINARY_DIR}/vqConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/vq)

# The library is static, so pkg-config must hand out its private links too.
set(VQ_PC_LIBS "-lvq")
set(VQ_PC_PRIVATE "-lpthread -ldl -lm")
if(X11_FOUND)
  string(APPEND VQ_PC_PRIVATE " -lX11")
endif()
if(GIF_FOUND)
  string(APPEND VQ_PC_PRIVATE " -lgif")
endif()
configure_file(cmake/vq.pc.in ${PROJECT_BINARY_DIR}/vq.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vq.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
