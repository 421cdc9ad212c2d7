# The demo scene's frames as vqcapture writes them, checked at the pixel
# level and by hash. Needs libpng (as vqcapture does).
if(TARGET vqcapture)
  add_executable(test_scene_frames ${CMAKE_CURRENT_SOURCE_DIR}/scene/test_scene_frames.cpp)
  target_include_directories(test_scene_frames PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(test_scene_frames PRIVATE vq GTest::gtest GTest::gtest_main PNG::PNG)
  target_compile_options(test_scene_frames PRIVATE ${VQ_WARNINGS})
  target_compile_definitions(test_scene_frames PRIVATE
    VQCAPTURE_PATH="$<TARGET_FILE:vqcapture>"
    FRAMES_PARENT="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(test_scene_frames vqcapture)
  # One process: the capture runs once for all cases.
  add_test(NAME scene_frames COMMAND test_scene_frames)
  set_tests_properties(scene_frames PROPERTIES LABELS "scene" TIMEOUT 300)
endif()

# The demo scene and small programs of ours as vqcapture's animations,
# decoded with giflib. Needs giflib (as the animations do).
if(TARGET vqcapture AND GIF_FOUND)
  foreach(program blank timed)
    add_executable(capture_program_${program} ${CMAKE_CURRENT_SOURCE_DIR}/scene/programs/${program}.cpp)
    target_link_libraries(capture_program_${program} PRIVATE vq)
    target_compile_options(capture_program_${program} PRIVATE ${VQ_WARNINGS})
  endforeach()
  add_executable(test_scene_gif ${CMAKE_CURRENT_SOURCE_DIR}/scene/test_scene_gif.cpp)
  target_link_libraries(test_scene_gif PRIVATE GTest::gtest GTest::gtest_main PNG::PNG GIF::GIF)
  target_compile_options(test_scene_gif PRIVATE ${VQ_WARNINGS})
  target_compile_definitions(test_scene_gif PRIVATE
    VQCAPTURE_PATH="$<TARGET_FILE:vqcapture>"
    BLANK_PROGRAM_PATH="$<TARGET_FILE:capture_program_blank>"
    TIMED_PROGRAM_PATH="$<TARGET_FILE:capture_program_timed>"
    WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  add_dependencies(test_scene_gif vqcapture capture_program_blank capture_program_timed)
  # One process: the scene is captured once for all cases.
  add_test(NAME scene_gif COMMAND test_scene_gif)
  set_tests_properties(scene_gif PROPERTIES LABELS "scene" TIMEOUT 300)
endif()
