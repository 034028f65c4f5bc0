# `cmake --install` lays the desktop game out as Linux desktops expect, under any prefix:
#   games/vantorel                                 the program (VANTOREL_INSTALL_PROGRAMDIR)
#   share/applications/<id>.desktop                its menu entry
#   share/metainfo/<id>.metainfo.xml               its AppStream description, for software centres
#   share/icons/hicolor/<n>x<n>/apps/<id>.png      its icon, painted by the game's art, 48 to 512 px
#   share/man/man6/vantorel.6.gz                   its manual page, made from --help
#   share/vantorel/fonts/                          DejaVu Sans, unless VANTOREL_INSTALL_FONTS is off
#   share/doc/vantorel/copyright, changelog.gz
# The program looks for its data next to itself and in ../share/vantorel, so the tree can be moved;
# the menu entry names the program by the path it was installed at.
# Everything is the component "game" but the fonts ("fonts"), which the Debian package leaves out:
# it depends on fonts-dejavu-core instead (dist/linux/package.cmake).
include(GNUInstallDirs)
set(VANTOREL_APP_ID com.vantorel.game CACHE STRING "The desktop's application id (menu entry, icon, AppStream)")
set(VANTOREL_HOMEPAGE "https://vantorel.example" CACHE STRING "The game's web site; it hosts the screenshot")
option(VANTOREL_INSTALL_FONTS "Install DejaVu Sans with the game (a package can depend on fonts-dejavu-core instead)" ON)
set(VANTOREL_INSTALL_PROGRAMDIR games CACHE STRING "Where the program goes under the prefix (Debian keeps games in games/)")
set(VANTOREL_PROGRAM_NAME vantorel)
set(VANTOREL_RELEASE_DATE 2026-12-25)
set(dist_dir ${CMAKE_CURRENT_LIST_DIR})
set(dist_out ${PROJECT_BINARY_DIR}/dist)

# Where the data lies seen from the program, so an installed tree works wherever it is put.
file(RELATIVE_PATH data_from_program /${VANTOREL_INSTALL_PROGRAMDIR} /${CMAKE_INSTALL_DATADIR}/vantorel)
target_compile_definitions(vantorel PRIVATE VANTOREL_DATA_FROM_PROGRAM="${data_from_program}")

install(TARGETS vantorel RUNTIME DESTINATION ${VANTOREL_INSTALL_PROGRAMDIR} COMPONENT game)

# The menu entry's command is the installed program's full path, known only when installing (a
# package is staged under DESTDIR with the prefix it will have on the player's machine), so the
# entry is written straight to where it is installed.
set(VANTOREL_EXEC @VANTOREL_EXEC@)
configure_file(${dist_dir}/vantorel.desktop.in ${dist_out}/${VANTOREL_APP_ID}.desktop.in @ONLY)
set(desktop_entry ${CMAKE_INSTALL_DATADIR}/applications/${VANTOREL_APP_ID}.desktop)
install(CODE "set(VANTOREL_EXEC \"\${CMAKE_INSTALL_PREFIX}/${VANTOREL_INSTALL_PROGRAMDIR}/${VANTOREL_PROGRAM_NAME}\")
  set(entry \"\${CMAKE_INSTALL_PREFIX}/${desktop_entry}\")
  message(STATUS \"Installing: \$ENV{DESTDIR}\${entry}\")
  configure_file(\"${dist_out}/${VANTOREL_APP_ID}.desktop.in\" \"\$ENV{DESTDIR}\${entry}\" @ONLY)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${entry}\")"
  COMPONENT game)
configure_file(${dist_dir}/vantorel.metainfo.xml.in ${dist_out}/${VANTOREL_APP_ID}.metainfo.xml @ONLY)
install(FILES ${dist_out}/${VANTOREL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT game)
install(FILES ${dist_dir}/copyright ${dist_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT game)

# The icon, painted by the same art as the web app's (app/web/icon/make_icon.cpp).
add_executable(make_icon ${PROJECT_SOURCE_DIR}/app/web/icon/make_icon.cpp)
target_include_directories(make_icon SYSTEM PRIVATE ${STB_INCLUDE_DIR})
target_link_libraries(make_icon PRIVATE game)
target_compile_options(make_icon PRIVATE ${VANTOREL_WARNINGS})
set(icon_sizes 48 64 128 256 512)
set(icon_files)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${dist_out}/icons/icon-${size}.png)
  install(FILES ${dist_out}/icons/icon-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${VANTOREL_APP_ID}.png COMPONENT game)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/icons
  COMMAND make_icon ${dist_out}/icons ${icon_sizes}
  DEPENDS make_icon
  COMMENT "Painting the desktop icons"
  VERBATIM)

# The screenshot the AppStream entry shows, drawn by the program (the site hosts this file).
set(screenshot ${dist_out}/screenshots/menu.png)
add_custom_command(OUTPUT ${screenshot}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${dist_out}/screenshots
  COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
          VANTOREL_DATA_DIR=${dist_out}/screenshot-run VANTOREL_CACHE_DIR=${dist_out}/screenshot-run/cache
          $<TARGET_FILE:vantorel> --screenshot ${screenshot} --frames 30 --seed 1
  DEPENDS vantorel
  COMMENT "Drawing the AppStream screenshot"
  VERBATIM)

add_custom_command(OUTPUT ${dist_out}/changelog.gz
  COMMAND gzip -9nc ${dist_dir}/changelog > ${dist_out}/changelog.gz
  DEPENDS ${dist_dir}/changelog
  VERBATIM)
set(desktop_outputs ${icon_files} ${screenshot} ${dist_out}/changelog.gz)
find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(manual ${dist_out}/vantorel.6)
  add_custom_command(OUTPUT ${manual}.gz
    COMMAND ${HELP2MAN} --no-info --section=6 "--name=a vertical shoot-'em-up"
            --output=${manual} $<TARGET_FILE:vantorel>
    COMMAND gzip -9nf ${manual}
    DEPENDS vantorel
    COMMENT "Writing the manual page from --help"
    VERBATIM)
  list(APPEND desktop_outputs ${manual}.gz)
  install(FILES ${manual}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
else()
  message(WARNING "help2man not found (apt-get install help2man): the install has no manual page")
endif()
add_custom_target(desktop_files ALL DEPENDS ${desktop_outputs})

if(VANTOREL_INSTALL_FONTS)
  foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf)
    find_file(VANTOREL_FONT_FILE_${font} ${font} PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH)
    if(VANTOREL_FONT_FILE_${font})
      install(FILES ${VANTOREL_FONT_FILE_${font}} DESTINATION ${CMAKE_INSTALL_DATADIR}/vantorel/fonts COMPONENT fonts)
    else()
      message(WARNING "${font} not found (install fonts-dejavu-core): the install relies on the system's font")
    endif()
  endforeach()
endif()
