target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CanvasTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/EventSystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FillGeometryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/InputFieldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RawImageTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevealAnimationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RichTextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ScrollRectTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SliderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SpritesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TextTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ToggleGroupTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiMeshBuilderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/UiRectTest.cpp
)
