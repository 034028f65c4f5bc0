# The browser build of `vantorel`: links to vantorel.js + .wasm + .data and lays out, next to them,
# the page, its script and style, the web app manifest, the icons and the service worker. The
# result, ${PROJECT_BINARY_DIR}/site, is a plain folder of static files that any web server can host.
set(VANTOREL_SITE_DIR ${PROJECT_BINARY_DIR}/site)
set(web_dir ${CMAKE_CURRENT_LIST_DIR})

# What the page calls into; everything else may be dropped by the optimiser.
set(web_exports _main _vantorel_debug_state _vantorel_debug_saved _vantorel_debug_widget _vantorel_debug_end_run _vantorel_debug_hit
    _vantorel_back _vantorel_kept _vantorel_hidden _vantorel_covered _vantorel_shown _vantorel_set_site
    _vantorel_watch_link _vantorel_debug_run_link _vantorel_debug_speed
    _vantorel_debug_heap _vantorel_play_again _vantorel_fullscreen_left)
list(JOIN web_exports "," web_exports)

# The fonts the engine looks for under /fonts (fonts-dejavu-core), packed into vantorel.data. They
# are cut down to the Western European letters and the signs a game text may use (every text the
# game shows is its own), which takes the download from about 1.5 MB to 47 kB; without fontTools
# the whole fonts are packed.
set(web_font_chars "U+0020-007E,U+00A0-00FF,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2199,U+2605-2606")
find_program(HOST_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
set(font_subsetting OFF)
if(HOST_PYTHON)
  execute_process(COMMAND ${HOST_PYTHON} -c "import fontTools.subset" RESULT_VARIABLE no_fonttools
                  OUTPUT_QUIET ERROR_QUIET)
  if(NOT no_fonttools)
    set(font_subsetting ON)
  endif()
endif()
if(NOT font_subsetting)
  message(STATUS "fontTools not found (apt-get install python3-fonttools): packing whole fonts")
endif()
set(web_fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
  find_file(font_${font} ${font} PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT font_${font})
    message(WARNING "${font} not found (install fonts-dejavu-core); the web build will have no text")
    continue()
  endif()
  set(packed ${font_${font}})
  if(font_subsetting)
    set(packed ${PROJECT_BINARY_DIR}/fonts/${font})
    add_custom_command(OUTPUT ${packed}
      COMMAND ${HOST_PYTHON} -m fontTools.subset ${font_${font}} --unicodes=${web_font_chars}
              --layout-features=kern --no-hinting --drop-tables+=FFTM --output-file=${packed}
      DEPENDS ${font_${font}}
      COMMENT "Cutting down ${font}"
      VERBATIM)
  endif()
  list(APPEND web_fonts ${packed})
  target_link_options(vantorel PRIVATE "SHELL:--preload-file ${packed}@/fonts/${font}")
endforeach()
add_custom_target(web_fonts DEPENDS ${web_fonts})
add_dependencies(vantorel web_fonts)

# The game's set-up and its glue to the page run once or seldom: compiled for size, as the game's
# own cold code is (game/CMakeLists.txt).
target_compile_options(vantorel_app PRIVATE -Oz)
target_compile_options(vantorel PRIVATE -Oz)

# Our own SDL2 build is linked; emscripten's built-in SDL must stay out of the way.
target_link_libraries(vantorel PRIVATE SDL2::SDL2)
target_link_options(vantorel PRIVATE
  -sUSE_SDL=0
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=64MB
  # emscripten's small allocator: 8 KB less code than dlmalloc, and the game's allocations are few
  # and long-lived (pictures, scenes), not the many small ones dlmalloc's bins are for.
  -sMALLOC=emmalloc
  # Runs the static constructors that touch nothing outside the module at build time, so their
  # code is not downloaded.
  -sEVAL_CTORS
  -lidbfs.js
  # JavaScript helpers that our SDL's inline scripts call, which emscripten's own SDL port would
  # have asked for (read from a file: their names start with $, which no shell would leave alone).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/sdl-js-deps.txt
  -sEXPORTED_FUNCTIONS=${web_exports}
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString,ccall
  "SHELL:--pre-js ${web_dir}/pre.js"
  "SHELL:--js-library ${web_dir}/pixel-ratio.js")
set_target_properties(vantorel PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY ${VANTOREL_SITE_DIR}
  LINK_DEPENDS "${web_dir}/pre.js;${web_dir}/pixel-ratio.js;${web_dir}/sdl-js-deps.txt;${web_fonts}")

# The icon is drawn by the game's art, so it is painted by a small program built for this machine
# (not for the browser) from the engine's drawing kit and the art sources.
include(ExternalProject)
set(icon_tool_dir ${PROJECT_BINARY_DIR}/host-icon)
set(icon_tool ${icon_tool_dir}/make_icon)
ExternalProject_Add(web_icon_tool
  SOURCE_DIR ${web_dir}/icon
  BINARY_DIR ${icon_tool_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DVANTOREL_ROOT=${PROJECT_SOURCE_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${icon_tool_dir} --target make_icon
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${icon_tool}
  USES_TERMINAL_BUILD ON)
# The tab's icon (48 px) is what every first visit fetches; the 192-px one is for home screens
# and installers, which fetch it when they add the game.
set(icons ${VANTOREL_SITE_DIR}/icon-48.png ${VANTOREL_SITE_DIR}/icon-192.png ${VANTOREL_SITE_DIR}/icon-512.png)
# 256 colours (ImageMagick, when there) look the same at these sizes and take a third of the bytes.
find_program(IMAGEMAGICK_CONVERT convert)
set(icon_palette_step)
if(IMAGEMAGICK_CONVERT)
  foreach(size 48 192)
    list(APPEND icon_palette_step COMMAND ${IMAGEMAGICK_CONVERT} ${VANTOREL_SITE_DIR}/icon-${size}.png
         -dither FloydSteinberg -colors 256 PNG8:${VANTOREL_SITE_DIR}/icon-${size}.png)
  endforeach()
else()
  message(STATUS "ImageMagick not found (apt-get install imagemagick): the small icons keep full colour")
endif()
add_custom_command(OUTPUT ${icons}
  COMMAND ${icon_tool} ${VANTOREL_SITE_DIR} 48 192 512
  ${icon_palette_step}
  DEPENDS web_icon_tool ${icon_tool}
  COMMENT "Painting the app icon"
  VERBATIM)

# Hand-written page files are copied as they are; the page gets its stylesheet inline.
set(page_files index.html page.js upright.js replay.js manifest.webmanifest services.js services-sw.js privacy.html)
set(page_copies ${VANTOREL_SITE_DIR}/index.html)
find_program(VANTOREL_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_custom_command(OUTPUT ${VANTOREL_SITE_DIR}/index.html
  COMMAND ${VANTOREL_NODE} ${web_dir}/inline-style.js ${web_dir}/index.html ${web_dir}/page.css
          ${VANTOREL_SITE_DIR}/index.html
  DEPENDS ${web_dir}/index.html ${web_dir}/page.css ${web_dir}/inline-style.js
  COMMENT "Putting the stylesheet into the page"
  VERBATIM)
# The page's scripts go out minified (app/web/minify.js, with Debian's terser: comments, spaces
# and inner names, never a global or a property, so the scripts still reach one another and the
# game); the tree keeps the readable source.
find_path(VANTOREL_TERSER terser/package.json PATHS /usr/share/nodejs NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT VANTOREL_TERSER)
  message(STATUS "terser not found (apt-get install node-terser): the site's scripts are not minified")
endif()
set(minify ${CMAKE_COMMAND} -E env NODE_PATH=${VANTOREL_TERSER} ${VANTOREL_NODE} ${web_dir}/minify.js)
foreach(f ${page_files})
  if(f STREQUAL "index.html")
    continue()
  endif()
  if(VANTOREL_TERSER AND f MATCHES "\\.js$")
    add_custom_command(OUTPUT ${VANTOREL_SITE_DIR}/${f}
      COMMAND ${minify} ${web_dir}/${f} ${VANTOREL_SITE_DIR}/${f}
      DEPENDS ${web_dir}/${f} ${web_dir}/minify.js
      COMMENT "Minifying ${f}"
      VERBATIM)
  else()
    add_custom_command(OUTPUT ${VANTOREL_SITE_DIR}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${web_dir}/${f} ${VANTOREL_SITE_DIR}/${f}
      DEPENDS ${web_dir}/${f}
      VERBATIM)
  endif()
  list(APPEND page_copies ${VANTOREL_SITE_DIR}/${f})
endforeach()

# The service worker's cache is named after a hash of every file it serves, so each build that
# changes any of them installs afresh and the old cache is dropped. It fetches ahead only what a
# start needs: the page once (as "./") and the tab's icon, not the home-screen icons, which the
# manifest still names for installers that ask for them.
set(site_files ${page_files} icon-48.png icon-192.png icon-512.png vantorel.js vantorel.wasm vantorel.data)
set(precached_files ${site_files})
list(REMOVE_ITEM precached_files index.html icon-192.png icon-512.png)
add_custom_command(OUTPUT ${VANTOREL_SITE_DIR}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${VANTOREL_SITE_DIR} "-DFILES=${site_files}"
          "-DPRECACHED=${precached_files}" -DTEMPLATE=${web_dir}/sw.js.in -P ${web_dir}/stamp.cmake
  DEPENDS vantorel ${page_copies} ${icons} ${web_dir}/sw.js.in ${web_dir}/stamp.cmake
  COMMENT "Stamping the service worker"
  VERBATIM)
add_custom_target(web_site ALL DEPENDS ${VANTOREL_SITE_DIR}/sw.js)

# emscripten's script is minified after each link as well: a sixth of its download.
if(VANTOREL_TERSER)
  add_custom_command(TARGET vantorel POST_BUILD
    COMMAND ${minify} $<TARGET_FILE:vantorel> $<TARGET_FILE:vantorel>
    COMMENT "Minifying vantorel.js"
    VERBATIM)
  set_property(TARGET vantorel APPEND PROPERTY LINK_DEPENDS ${web_dir}/minify.js)
endif()
