target_sources(engine PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/AudioClip.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioClips.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioDevice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioListener.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSource.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioSubsystem.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AudioVoice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Biquad.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DieselPulses.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Reverb.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Synth.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SynthNoise.cpp
  ${CMAKE_CURRENT_LIST_DIR}/VehicleSounds.cpp
)
