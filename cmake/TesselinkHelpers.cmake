# tesselink_stage_assets(<target> <folder>...)
#
# Copies each asset folder next to the target's executable at every build,
# keeping its name: tesselink_stage_assets(mygame sprites sounds) gives
# <bin>/sprites and <bin>/sounds. The engine looks there for any relative
# asset path that the working directory does not hold, so the game runs from
# any folder. Relative folders are taken from the calling source directory.
function(tesselink_stage_assets target)
  # Where the executable goes (single-configuration generators).
  get_target_property(destination ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT destination)
    if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
      set(destination "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    else()
      set(destination "${CMAKE_CURRENT_BINARY_DIR}")
    endif()
  endif()
  foreach(folder IN LISTS ARGN)
    get_filename_component(source "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${source}")
      message(FATAL_ERROR "tesselink_stage_assets: ${source} is not a folder")
    endif()
    get_filename_component(name "${source}" NAME)
    list(APPEND commands
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${source}" "${destination}/${name}")
  endforeach()
  # A target of its own runs at every build, so edited assets are copied too.
  add_custom_target(${target}_assets ALL ${commands}
    COMMENT "Staging the assets of ${target}" VERBATIM)
  add_dependencies(${target} ${target}_assets)
endfunction()
