# Listening check for the game's sounds. Like the art tools it builds from the sound content and
# the kit alone, without the rest of the game.
file(GLOB SOUND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/content/sound/*.cpp)
add_library(game_sound STATIC ${SOUND_SOURCES})
target_include_directories(game_sound PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(game_sound PUBLIC eng_kit eng_core)
target_compile_options(game_sound PRIVATE ${VANTOREL_WARNINGS})

# Writes every sound to WAV and prints its levels: soundcheck [out-folder]
add_executable(soundcheck ${CMAKE_CURRENT_LIST_DIR}/soundcheck.cpp)
target_link_libraries(soundcheck PRIVATE game_sound)
target_compile_options(soundcheck PRIVATE ${VANTOREL_WARNINGS})
