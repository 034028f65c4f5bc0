# Developer tool: renders every game sound to WAV files and prints their levels.
add_executable(soundcheck ${CMAKE_CURRENT_LIST_DIR}/soundcheck.cpp)
target_link_libraries(soundcheck PRIVATE game)
target_compile_options(soundcheck PRIVATE ${VANTOREL_WARNINGS})
