# Scheduler and notification thread tests (pure rules and texts, and against the test server),
# every test named "modem.<suite>.<test>".
file(GLOB SCHEDULER_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_CURRENT_LIST_DIR}/scheduler_*_test.cpp ${CMAKE_CURRENT_LIST_DIR}/notification*_test.cpp)
add_executable(modem_scheduler_tests ${SCHEDULER_TEST_SOURCES})
target_link_libraries(modem_scheduler_tests PRIVATE kiz kespon)
tavo_test_home(modem_scheduler_tests ${TAVO_TEST_HOME})
gtest_discover_tests(modem_scheduler_tests DISCOVERY_TIMEOUT 60 TEST_PREFIX "modem."
                     PROPERTIES FIXTURES_REQUIRED tavo_db TIMEOUT 300)
