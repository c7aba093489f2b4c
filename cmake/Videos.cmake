# Renders the sponsors' videos into <build>/videos (target `videos`, part of the default build) with
# scripts/make-videos.sh, one command per clip so that a change to the script re-renders them all
# and nothing else does.
set(TRIVIA_VIDEOS_DIR "${CMAKE_BINARY_DIR}/videos")

find_program(TRIVIA_FFMPEG ffmpeg)
if(NOT TRIVIA_FFMPEG OR NOT TRIVIA_RSVG_CONVERT)
  message(WARNING "ffmpeg or rsvg-convert not found (scripts/install-deps.sh): videos are not rendered")
  return()
endif()

set(videos_script "${CMAKE_SOURCE_DIR}/scripts/make-videos.sh")
set(video_files "")
foreach(clip anuncio-galaxia anuncio-ritmo)
  set(mp4 "${TRIVIA_VIDEOS_DIR}/${clip}.mp4")
  add_custom_command(
    OUTPUT "${mp4}"
    COMMAND bash "${videos_script}" "${TRIVIA_VIDEOS_DIR}" "${clip}"
    DEPENDS "${videos_script}"
    COMMENT "Rendering video ${clip}"
    VERBATIM)
  list(APPEND video_files "${mp4}")
endforeach()

add_custom_target(videos ALL DEPENDS ${video_files})
