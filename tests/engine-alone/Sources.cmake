# The engine must link and run without the game: a program of the engine alone, run headless on
# a scene made of engine components only.
add_executable(longhaul_engine_alone ${CMAKE_CURRENT_LIST_DIR}/EngineAloneMain.cpp)
target_link_libraries(longhaul_engine_alone PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,engine>")
add_test(NAME EngineAlone.RunsWithoutTheGame
  COMMAND longhaul_engine_alone --headless --frames 5 --scene TestTrack
    --data-dir ${CMAKE_CURRENT_BINARY_DIR}/engine-alone-data)
