target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CatmullRomSegment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Spline.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SplineGenerator.cpp
)
