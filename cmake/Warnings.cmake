# Compiler flags every target of ours shares.
function(tavrik_target_setup target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor
        -Wimplicit-fallthrough -Wformat=2 -Wundef)
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        target_compile_options(${target} PRIVATE -Wno-deprecated-experimental-coroutine
            -Wno-gnu-zero-variadic-macro-arguments)
    endif()
    if(TAVRIK_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    if(TAVRIK_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
            -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
