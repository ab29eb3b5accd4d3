# End-to-end tests of menus and the shell escape in tmux; each script exits 77 when tmux is
# missing, which CTest reports as skipped.
if(TARGET lorapad)
  foreach(name menus shell)
    add_test(NAME e2e_windows_${name}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/windows_${name}.sh $<TARGET_FILE:lorapad>)
    set_tests_properties(e2e_windows_${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120)
  endforeach()
endif()
