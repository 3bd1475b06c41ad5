target_sources(longhaul_tests PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CataloguePicturesTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DealershipTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ProgressionTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TruckListTest.cpp
)
