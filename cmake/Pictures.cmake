# Renders assets/pictures/**/*.svg into <build>/pictures/**/*.png (target `pictures`, part of the
# default build), one command per picture so that editing an SVG re-renders only that picture.
# The sizes live in scripts/render-pictures.sh, which this calls per file.
set(TRIVIA_PICTURES_DIR "${CMAKE_BINARY_DIR}/pictures")

find_program(TRIVIA_RSVG_CONVERT rsvg-convert)
if(NOT TRIVIA_RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (Debian librsvg2-bin, scripts/install-deps.sh): "
                  "pictures are not rendered")
  return()
endif()

set(pictures_source "${CMAKE_SOURCE_DIR}/assets/pictures")
set(pictures_script "${CMAKE_SOURCE_DIR}/scripts/render-pictures.sh")
file(GLOB_RECURSE picture_svgs CONFIGURE_DEPENDS "${pictures_source}/*.svg")

set(picture_pngs "")
foreach(svg IN LISTS picture_svgs)
  file(RELATIVE_PATH rel "${pictures_source}" "${svg}")
  string(REGEX REPLACE "\\.svg$" ".png" rel "${rel}")
  set(png "${TRIVIA_PICTURES_DIR}/${rel}")
  add_custom_command(
    OUTPUT "${png}"
    COMMAND bash "${pictures_script}" "${TRIVIA_PICTURES_DIR}" "${svg}"
    DEPENDS "${svg}" "${pictures_script}"
    COMMENT "Rendering picture ${rel}"
    VERBATIM)
  list(APPEND picture_pngs "${png}")
endforeach()

add_custom_target(pictures ALL DEPENDS ${picture_pngs})
