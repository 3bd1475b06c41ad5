target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CameraTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FrustumTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MaterialTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PrimitivesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/QualitySettingsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RenderSubsystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneRendererTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ShadowMapTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StaticBatchTest.cpp
)
