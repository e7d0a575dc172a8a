# Our own targets build with every warning as an error; third-party code does not. Clang's
# -Wconversion also warns of signedness changes, which GCC's leaves alone in C++: the fuzz build
# (clang) keeps to the same set as the ordinary one (GCC). GCC 12 at -O3 reports -Wrestrict inside
# libstdc++'s own string copies (GCC bug 105329), so that one stays a warning there.
function(pacebook_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow -Wconversion
        $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>
        $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-error=restrict>)
endfunction()
