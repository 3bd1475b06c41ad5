target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/DatabaseTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceSecretTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObscuredStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainStoreTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreCipherTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoresTest.cpp
)
