target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Database.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DeviceSecret.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ObscuredStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PlainStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Statement.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StoreCipher.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Stores.cpp
)
