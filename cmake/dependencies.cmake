# Third-party libraries, all from Debian's packages on desktop. The web build brings its own
# SDL2 and Box2D compiled with emscripten (see scripts/web-deps), found through CMAKE_PREFIX_PATH.
if(EMSCRIPTEN)
  if(NOT CMAKE_PREFIX_PATH)
    message(FATAL_ERROR "The web build needs SDL2 and Box2D built for emscripten: run "
                        "scripts/web-build, or pass -DCMAKE_PREFIX_PATH=$(scripts/web-deps)")
  endif()
  # The toolchain only searches emscripten's sysroot, whose own SDL2 package would pull in the
  # port (a download); the prefix of scripts/web-deps comes first. A new prefix (scripts/web-deps
  # changed) replaces the one this build folder found before.
  list(PREPEND CMAKE_FIND_ROOT_PATH ${CMAKE_PREFIX_PATH})
  list(GET CMAKE_PREFIX_PATH 0 web_deps)
  foreach(pkg SDL2 box2d)
    string(FIND "${${pkg}_DIR}" "${web_deps}/" at)
    if(NOT at EQUAL 0)
      unset(${pkg}_DIR CACHE)
    endif()
    find_package(${pkg} REQUIRED CONFIG)
    string(FIND "${${pkg}_DIR}" "${web_deps}/" at)
    if(NOT at EQUAL 0)
      message(FATAL_ERROR "${pkg} was found in ${${pkg}_DIR}, not in ${web_deps}")
    endif()
  endforeach()
  # stb is header-only, so the host's copy serves the web build as well.
  find_path(STB_INCLUDE_DIR stb_truetype.h PATHS /usr/include PATH_SUFFIXES stb REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  # The game throws and catches; emscripten leaves exceptions off unless asked at compile and link.
  # WebAssembly's own exceptions (every phone browser we target has them) instead of the JavaScript
  # emulation, which wraps every call that might throw; and link-time optimisation across the game,
  # SDL2 and Box2D (scripts/web-deps builds both with the same two flags).
  add_compile_options(-flto $<$<COMPILE_LANGUAGE:CXX>:-fwasm-exceptions>)
  add_link_options(-flto -fwasm-exceptions)
else()
  find_package(SDL2 REQUIRED)
  find_package(box2d REQUIRED)
  find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
  # sd-bus, for the desktop's notifications on the session bus.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
  # CLI11 (header-only) reads the desktop program's command line.
  find_package(CLI11 CONFIG REQUIRED)
  # libcurl, for sending runs to the board (the browser build uses the page's fetch).
  find_package(CURL REQUIRED)
endif()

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
