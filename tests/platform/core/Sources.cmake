target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/MathTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RandomTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/NumberFormatTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DateTicksTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonUtilTest.cpp
)
