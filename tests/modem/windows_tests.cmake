# The modem windows offscreen against simulated modems.
add_executable(modem_windows_tests ${CMAKE_CURRENT_LIST_DIR}/modem_windows_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/wizard_test.cpp ${CMAKE_CURRENT_LIST_DIR}/bulk_form_test.cpp)
target_link_libraries(modem_windows_tests PRIVATE kiz kespon modemsim_core)
tavo_add_db_test(modem_windows_tests PREFIX "modemwin.")
