# Settings of the web build (emscripten). Included by the top CMakeLists.txt when EMSCRIPTEN.
#
# Only the header-only libraries the portable code may use are put on the include path, never
# the whole of /usr/include, which would pull the desktop C library into the web build.
set(SCRAPWORKS_TESTS OFF CACHE BOOL "Build the tests" FORCE)
set(web_include ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${web_include})
foreach(lib glm stb nlohmann)
  if(EXISTS /usr/include/${lib} AND NOT EXISTS ${web_include}/${lib})
    file(CREATE_LINK /usr/include/${lib} ${web_include}/${lib} SYMBOLIC)
  endif()
endforeach()
include_directories(SYSTEM ${web_include})

# Size and speed: the whole first download is meant to stay small (docs/web.md has the sizes).
# No exceptions anywhere in the game, so none in the build either.
set(SCRAPWORKS_WEB_OPT "-Oz" CACHE STRING "Optimisation level of the web build")
add_compile_options(${SCRAPWORKS_WEB_OPT} -fno-exceptions -flto)
add_link_options(${SCRAPWORKS_WEB_OPT} -fno-exceptions -flto)
# clang warns about the coroutine library's old home (std::experimental) at every co_await; the
# coroutine shim says why that is harmless.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# Where the page is put together: the game's .js and .wasm land here, tools/web-page.sh adds the
# rest (`make web` points it at build-web/).
set(SCRAPWORKS_WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/page CACHE PATH "Folder of the finished web page")

# The font, cut down to the characters the text atlas holds (engine/render/detail/FontAtlas.h):
# a twentieth of the whole file's download.
set(SCRAPWORKS_FONT_NAME DejaVuSans-Bold.ttf)
set(SCRAPWORKS_WEB_FONT ${CMAKE_BINARY_DIR}/web-assets/${SCRAPWORKS_FONT_NAME})
add_custom_command(OUTPUT ${SCRAPWORKS_WEB_FONT}
  COMMAND ${CMAKE_SOURCE_DIR}/tools/subset-font.sh /usr/share/fonts/truetype/dejavu/${SCRAPWORKS_FONT_NAME}
          ${CMAKE_SOURCE_DIR}/engine/render/detail/FontAtlas.h ${SCRAPWORKS_WEB_FONT}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/subset-font.sh ${CMAKE_SOURCE_DIR}/engine/render/detail/FontAtlas.h
  COMMENT "Cutting the font down to the atlas's characters")
# Its text atlas, baked at build time by the desktop's scrapworks-font-bake (`make web` builds it
# and names it here), so the page does not bake it at every start; without one the page bakes it.
set(SCRAPWORKS_FONT_BAKER "" CACHE FILEPATH "The desktop's scrapworks-font-bake, or empty")
set(SCRAPWORKS_WEB_ATLAS "")
if(SCRAPWORKS_FONT_BAKER)
  set(SCRAPWORKS_WEB_ATLAS ${SCRAPWORKS_WEB_FONT}.atlas)
  add_custom_command(OUTPUT ${SCRAPWORKS_WEB_ATLAS}
    COMMAND ${SCRAPWORKS_FONT_BAKER} ${SCRAPWORKS_WEB_FONT} ${SCRAPWORKS_WEB_ATLAS}
    DEPENDS ${SCRAPWORKS_WEB_FONT} ${SCRAPWORKS_FONT_BAKER}
    COMMENT "Baking the text atlas")
endif()
add_custom_target(web_font DEPENDS ${SCRAPWORKS_WEB_FONT} ${SCRAPWORKS_WEB_ATLAS})
