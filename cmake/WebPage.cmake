# The browser page of `runner` (web build only): build/web/site/ holds everything a
# web server needs: runner.html (our own shell), runner.js / .wasm / .data, the web
# app manifest, the service worker and the icons, with the build's hash filled in.
set(TAVRIK_SITE_DIR ${CMAKE_BINARY_DIR}/site)
file(GLOB TAVRIK_WEB_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/*)
find_program(TAVRIK_PYTHON NAMES python3 REQUIRED)
add_custom_command(
    OUTPUT ${TAVRIK_SITE_DIR}/runner.html ${TAVRIK_SITE_DIR}/sw.js
    COMMAND ${CMAKE_COMMAND} -DBIN=${CMAKE_BINARY_DIR} -DSRC=${CMAKE_SOURCE_DIR}
        -DSITE=${TAVRIK_SITE_DIR} -DPYTHON=${TAVRIK_PYTHON} -P ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    DEPENDS runner $<TARGET_FILE:runner> ${TAVRIK_WEB_SRC} ${CMAKE_SOURCE_DIR}/cmake/WebSite.cmake
    COMMENT "Assembling the browser page in site/")
add_custom_target(runner_page ALL DEPENDS ${TAVRIK_SITE_DIR}/runner.html)
