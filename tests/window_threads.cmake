# The window thread meeting the program's thread; the tsan preset runs the
# tests labelled threads.
if(TARGET test_drivers)
  add_test(NAME drivers_window_threads COMMAND test_drivers --gtest_filter=WindowThreads.*)
  set_tests_properties(drivers_window_threads PROPERTIES LABELS threads)
endif()
