# Modem engine tests (modem threads, dispatcher, inbox, status reports).
add_executable(modem_engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/engine_sim_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_unit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatcher_test.cpp)
target_link_libraries(modem_engine_tests PRIVATE kiz kespon modemsim_core)
tavo_add_db_test(modem_engine_tests)
