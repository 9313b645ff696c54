# Compiler flags every target of ours shares; tests, benches and their support are
# set up with TEST as the second argument.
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
    # The game and the engine (not the tests and benches, whose literals and counters
    # would drown in casts): no shadowed names, no silent narrowing or change of sign.
    if(NOT "${ARGV1}" STREQUAL "TEST")
        target_compile_options(${target} PRIVATE -Wshadow -Wconversion -Wsign-conversion)
    endif()
    if(TAVRIK_SANITIZE)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined
            -fno-sanitize-recover=all -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()
