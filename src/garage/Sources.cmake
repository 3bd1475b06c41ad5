target_sources(game PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CatalogueImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CataloguePictures.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TruckList.cpp
)
