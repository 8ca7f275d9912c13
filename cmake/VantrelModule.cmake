# Ninja reruns moc only when a file it read before changes, so a QObject header added to an existing
# build folder would never be moc'ed: when a target's header list changes, drop moc's timestamp.
function(vantrel_refresh_moc target)
  set(headers ${ARGN})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(listing ${CMAKE_CURRENT_BINARY_DIR}/${target}_moc_inputs.txt)
  set(previous "")
  if(EXISTS ${listing})
    file(READ ${listing} previous)
  endif()
  if(NOT previous STREQUAL "${headers}")
    file(WRITE ${listing} "${headers}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# One static library per folder of app/, linked in the layering order, so a test links only
# what its folder needs and a lower folder can never reach a higher one.
function(vantrel_module name)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(vantrel_${name} STATIC ${sources} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(vantrel_${name} PROPERTIES AUTOMOC ON)
  vantrel_refresh_moc(vantrel_${name} ${sources})
  target_include_directories(vantrel_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vantrel_${name} PUBLIC ${M_DEPS})
  # The folders below ui do not link the widgets.
  if(name MATCHES "^(core|model)$")
    vantrel_precompiled(vantrel_${name} core)
  else()
    vantrel_precompiled(vantrel_${name} widgets)
  endif()
endfunction()

# One GoogleTest executable per test folder, each case its own CTest test.
# KEYRING runs the tests on a private D-Bus session with an unlocked keyring of their own.
function(vantrel_test_folder name)
  cmake_parse_arguments(T "KEYRING" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  set_target_properties(test_${name} PROPERTIES AUTOMOC ON)
  vantrel_refresh_moc(test_${name} ${sources})
  target_link_libraries(test_${name} PRIVATE vantrel_test_support ${T_DEPS})
  vantrel_precompiled(test_${name} tests)
  add_dependencies(test_${name} vantrel_assets)
  if(T_KEYRING)
    set_target_properties(test_${name} PROPERTIES CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/support/with_keyring)
  endif()
  # The default server address is a closed local port, so no test reaches the deployment's server.
  gtest_discover_tests(test_${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANTREL_TEST=1;VANTREL_SERVER_URL=https://127.0.0.1:9" TIMEOUT 600
               LABELS ${name})
endfunction()
