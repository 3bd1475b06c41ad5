target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ActionBindingTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/LayersTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneBuilderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneManagerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneDumpTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TemplatesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TransformTest.cpp
)
