target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ColliderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConfigurableJointTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ContactTrackerTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MeshColliderTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/OverlapTesterTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsSubsystemTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PhysicsWorldTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RigidbodyTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TriggerTrackerTest.cpp
)
