# Third-party libraries, all from Debian's packages on desktop. The web build brings its own
# SDL2 and Box2D compiled with emscripten (see scripts/web-deps), found through CMAKE_PREFIX_PATH.
find_package(SDL2 REQUIRED)
find_package(box2d REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)

if(NOT TARGET SDL2::SDL2)
  if(TARGET SDL2::SDL2-static)
    add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
  endif()
endif()

if(VANTOREL_TESTS)
  find_package(GTest REQUIRED)
endif()
if(VANTOREL_BENCH)
  find_package(benchmark REQUIRED)
endif()
