target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/Object.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ComponentType.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ActionBinding.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Component.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Transform.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GameObject.cpp
  ${CMAKE_CURRENT_LIST_DIR}/StepList.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Scene.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonFieldWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JsonFieldReader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FieldCopier.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneBuilder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Templates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneManager.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Layers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SceneDump.cpp
)
