# Third-party pieces, all from Debian packages (see scripts/install-deps).

# Debian's emcc needs NODE_PATH for its optimiser passes; give it to every compile
# and link so a plain `cmake --build build/web` works as well as the preset.
if(EMSCRIPTEN)
    set(CMAKE_C_COMPILER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
    set(CMAKE_CXX_COMPILER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
    set(CMAKE_CXX_LINKER_LAUNCHER /usr/bin/env NODE_PATH=/usr/share/nodejs)
endif()

# Header-only libraries live in /usr/include. The browser build cannot put all of
# /usr/include on its path, so it sees just these through a folder of links.
set(TAVRIK_HEADER_ONLY nlohmann doctest)
add_library(tavrik_sysheaders INTERFACE)
if(EMSCRIPTEN)
    set(sysinc ${CMAKE_BINARY_DIR}/sysinc)
    file(MAKE_DIRECTORY ${sysinc})
    foreach(lib ${TAVRIK_HEADER_ONLY})
        if(EXISTS /usr/include/${lib} AND NOT EXISTS ${sysinc}/${lib})
            file(CREATE_LINK /usr/include/${lib} ${sysinc}/${lib} SYMBOLIC)
        endif()
    endforeach()
    # stb headers sit loose in /usr/include/stb.
    if(EXISTS /usr/include/stb AND NOT EXISTS ${sysinc}/stb)
        file(CREATE_LINK /usr/include/stb ${sysinc}/stb SYMBOLIC)
    endif()
    target_include_directories(tavrik_sysheaders SYSTEM INTERFACE ${sysinc})
endif()

set(TAVRIK_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)

# Libraries the backends link.
add_library(tavrik_backend_libs INTERFACE)
if(EMSCRIPTEN)
    target_compile_definitions(tavrik_backend_libs INTERFACE TAVRIK_WEB=1)
else()
    find_package(SQLite3 REQUIRED)
    target_link_libraries(tavrik_backend_libs INTERFACE SQLite::SQLite3)
    # Window and renderer: GLFW with an OpenGL ES 3 context (through EGL).
    find_library(TAVRIK_GLFW_LIB NAMES glfw glfw3 REQUIRED)
    find_library(TAVRIK_GLES_LIB NAMES GLESv2 REQUIRED)
    find_library(TAVRIK_EGL_LIB NAMES EGL)
    target_link_libraries(tavrik_backend_libs INTERFACE ${TAVRIK_GLFW_LIB} ${TAVRIK_GLES_LIB})
    if(TAVRIK_EGL_LIB)
        target_link_libraries(tavrik_backend_libs INTERFACE ${TAVRIK_EGL_LIB})
    endif()
    # X11 for keeping the screen awake (the screen saver's reset; GLFW has no call).
    find_library(TAVRIK_X11_LIB NAMES X11)
    if(TAVRIK_X11_LIB AND EXISTS /usr/include/X11/Xlib.h)
        target_link_libraries(tavrik_backend_libs INTERFACE ${TAVRIK_X11_LIB})
        target_compile_definitions(tavrik_backend_libs INTERFACE TAVRIK_HAVE_X11=1)
    endif()
    # Sound: Debian's OpenAL Soft (libopenal-dev).
    find_package(OpenAL REQUIRED)
    if(TARGET OpenAL::OpenAL)
        target_link_libraries(tavrik_backend_libs INTERFACE OpenAL::OpenAL)
    else()
        target_include_directories(tavrik_backend_libs SYSTEM INTERFACE ${OPENAL_INCLUDE_DIR})
        target_link_libraries(tavrik_backend_libs INTERFACE ${OPENAL_LIBRARY})
    endif()
endif()

# Link flags of the program and of the test executables per target.
function(tavrik_app_link_flags target)
    if(EMSCRIPTEN)
        # The page's program: WebGL2 only, emscripten's OpenAL over Web Audio, and
        # assets/ (fonts included) packed into runner.data, which the page fetches
        # beside runner.wasm and hands over before start-up.
        target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -lopenal
            -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sENVIRONMENT=web
            -sEXPORTED_FUNCTIONS=_main,_tavrik_probe
            -sEXPORTED_RUNTIME_METHODS=ccall --preload-file ${TAVRIK_ASSET_DIR}@/assets)
        # A changed asset packs again.
        file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${asset_files})
    endif()
endfunction()

function(tavrik_test_link_flags target)
    if(EMSCRIPTEN)
        # Tests run under node: real file system, exit code reported, no fetch of the wasm.
        target_link_options(${target} PRIVATE -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1
            -sNODERAWFS=1 -sWASM_ASYNC_COMPILATION=0 -lopenal)
    endif()
endfunction()
