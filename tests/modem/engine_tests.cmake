# Modem engine tests (modem threads, dispatcher, inbox, status reports).
add_executable(modem_engine_tests
  ${CMAKE_CURRENT_LIST_DIR}/engine_sim_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_unit_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dispatcher_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_events_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/send_gates_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/engine_pace_test.cpp)
target_link_libraries(modem_engine_tests PRIVATE kiz kespon modemsim_core)
tavo_add_db_test(modem_engine_tests)

# The child program of the kill test.
add_executable(modem_engine_kill_runner ${CMAKE_CURRENT_LIST_DIR}/engine_kill_runner.cpp)
target_link_libraries(modem_engine_kill_runner PRIVATE kiz kespon tavo_testsupport)
target_sources(modem_engine_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/engine_kill_test.cpp)
target_compile_definitions(modem_engine_tests PRIVATE KILL_RUNNER_PATH="$<TARGET_FILE:modem_engine_kill_runner>")
add_dependencies(modem_engine_tests modem_engine_kill_runner)
