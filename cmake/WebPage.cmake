# The browser page of `runner` (web build only): build/web/site/ holds everything a
# web server needs: runner.html (our own shell), runner.js / .wasm / .data, the web
# app manifest, the service worker and the icons, with the build's hash filled in, and
# gzip and Brotli copies of the files worth compressing (the server picks one).
set(TAVRIK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(GLOB TAVRIK_WEB_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
find_program(TAVRIK_PYTHON NAMES python3 REQUIRED)
find_program(TAVRIK_NODE NAMES node nodejs REQUIRED)
add_custom_command(
    OUTPUT ${TAVRIK_SITE_DIR}/runner.html
    # Not the other files as outputs too: make would touch them after the compressed
    # copies were made, and the server takes a copy older than its file for stale.
    BYPRODUCTS ${TAVRIK_SITE_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_SOURCE_DIR}
        -DSITE=${TAVRIK_SITE_DIR} -DPYTHON=${TAVRIK_PYTHON} -DNODE=${TAVRIK_NODE} -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    DEPENDS runner $<TARGET_FILE:runner> ${TAVRIK_WEB_SRC} ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
        ${CMAKE_SOURCE_DIR}/scripts/compress-site.mjs
    COMMENT "Assembling the browser page in site/")
add_custom_target(runner_page ALL DEPENDS ${TAVRIK_SITE_DIR}/runner.html)

# The font's baked atlas, made here once (a small program of ours, run under node) and
# packed with assets/ into runner.data: the page's first frame need not bake it.
if(EXISTS ${TAVRIK_FONT_FILE})
    add_executable(bake_font_atlas ${CMAKE_SOURCE_DIR}/web/bake-font-atlas.cpp)
    tavrik_target_setup(bake_font_atlas)
    target_link_libraries(bake_font_atlas PRIVATE tavrik_platform)
    tavrik_test_link_flags(bake_font_atlas)
    set(TAVRIK_FONT_ATLAS ${TAVRIK_ASSET_DIR}/fonts/DejaVuSans-Bold.atlas)
    add_custom_command(
        OUTPUT ${TAVRIK_FONT_ATLAS}
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:bake_font_atlas>
            ${TAVRIK_FONT_FILE} ${TAVRIK_FONT_ATLAS}
        DEPENDS bake_font_atlas ${TAVRIK_FONT_FILE}
        COMMENT "Baking the font atlas for the page")
    add_custom_target(tavrik_font_atlas DEPENDS ${TAVRIK_FONT_ATLAS})
    add_dependencies(tavrik_font_atlas tavrik_assets)
    add_dependencies(runner tavrik_font_atlas)
    set_property(TARGET runner APPEND PROPERTY LINK_DEPENDS ${TAVRIK_FONT_ATLAS})
endif()
