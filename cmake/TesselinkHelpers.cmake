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

# Where this file is: the page template sits next to it, in the engine's
# tree and in the installed package alike.
set_property(GLOBAL PROPERTY TESSELINK_HELPERS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# tesselink_add_web_game(<target> [ASSETS <folder>...] [TITLE <title>]
#                        [OUTPUT_DIRECTORY <folder>])
#
# In a browser build (emcmake), makes the game a web page: <target>.js,
# .wasm and .data (the asset folders packed at their names, sprites ->
# /sprites) and <target>.html, the page that plays it, with the engine's
# font, in OUTPUT_DIRECTORY (<build>/web unless given). The page is titled
# TITLE, else the target's name, until the game calls setTitle. A font or
# tile sheet the game chooses (setFont, setTileset) is read from the packed
# folders, so keep it in one of them. Serve the folder with any web server
# and open <target>.html. In a native build it
# does nothing, so one CMakeLists.txt serves both.
function(tesselink_add_web_game target)
  cmake_parse_arguments(PARSE_ARGV 1 WEB "" "TITLE;OUTPUT_DIRECTORY" "ASSETS")
  if(WEB_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "tesselink_add_web_game: unknown arguments ${WEB_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT TARGET ${target})
    message(FATAL_ERROR "tesselink_add_web_game: ${target} is not a target")
  endif()
  if(NOT EMSCRIPTEN)
    return()
  endif()
  # The name becomes the page's file names and a string in its script.
  if(NOT target MATCHES "^[A-Za-z0-9_-]+$")
    message(FATAL_ERROR "tesselink_add_web_game: name the target with letters, digits, '_' "
                        "and '-' only, not '${target}'")
  endif()
  if(NOT WEB_OUTPUT_DIRECTORY)
    set(WEB_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/web")
  endif()
  get_filename_component(WEB_OUTPUT_DIRECTORY "${WEB_OUTPUT_DIRECTORY}" ABSOLUTE
                         BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  if(NOT DEFINED WEB_TITLE)
    set(WEB_TITLE "${target}")
  endif()

  # The engine's own tree names its files; an installed package holds them
  # next to this file.
  get_property(here GLOBAL PROPERTY TESSELINK_HELPERS_DIR)
  if(TESSELINK_WEB_PRE_JS)
    set(pre_js "${TESSELINK_WEB_PRE_JS}")
    set(font "${TESSELINK_FONT}")
  else()
    set(pre_js "${here}/tesselink.pre.js")
    set(font "${here}/tq-font.ttf")
  endif()

  set(packs)
  foreach(folder IN LISTS WEB_ASSETS)
    get_filename_component(source "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    if(NOT IS_DIRECTORY "${source}")
      message(FATAL_ERROR "tesselink_add_web_game: ${source} is not a folder")
    endif()
    get_filename_component(name "${source}" NAME)
    list(APPEND packs "SHELL:--preload-file \"${source}@/${name}\"")
    # A changed sprite or sound packs the assets again.
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${source}/*")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${files})
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${WEB_OUTPUT_DIRECTORY}")
  target_link_options(${target} PRIVATE ${packs})
  # The page side is bundled in: an edit to it links the game again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${pre_js}")

  # The page: this game's name and title in the template.
  set(TESSELINK_PAGE_GAME "${target}")
  set(TESSELINK_PAGE_TITLE "${WEB_TITLE}")
  foreach(pair "&;&amp;" "<;&lt;" ">;&gt;" "\";&quot;")
    list(GET pair 0 from)
    list(GET pair 1 to)
    string(REPLACE "${from}" "${to}" TESSELINK_PAGE_TITLE "${TESSELINK_PAGE_TITLE}")
  endforeach()
  set(TESSELINK_PAGE_LINKS "")
  configure_file("${here}/TesselinkPage.html.in" "${WEB_OUTPUT_DIRECTORY}/${target}.html" @ONLY)
  configure_file("${font}" "${WEB_OUTPUT_DIRECTORY}/tq-font.ttf" COPYONLY)
endfunction()
