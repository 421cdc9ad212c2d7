# Tests on a real terminal: tmux runs the console driver in a pane of its
# own server, types with send-keys and reads the screen with capture-pane.
find_program(VQ_TMUX tmux)
if(VQ_TMUX)
  add_executable(vq_console_driver ${CMAKE_CURRENT_SOURCE_DIR}/tmux/driver/console_driver.cpp)
  target_link_libraries(vq_console_driver PRIVATE vq)
  target_compile_options(vq_console_driver PRIVATE ${VQ_WARNINGS})
  vq_test_suite(tmux)
  target_compile_definitions(test_tmux PRIVATE VQ_CONSOLE_DRIVER="$<TARGET_FILE:vq_console_driver>"
    VQ_TERMINAL_MENU="$<TARGET_FILE:example_terminal_menu>")
  add_dependencies(test_tmux vq_console_driver example_terminal_menu)
endif()
