# Signals and resize storms against the real binary in tmux; the script skips when tmux is
# missing.
if(TARGET lorapad)
  add_test(NAME e2e_reliability_signals
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/reliability_signals.sh $<TARGET_FILE:lorapad>)
  set_tests_properties(e2e_reliability_signals PROPERTIES LABELS e2e TIMEOUT 120)
endif()
