# Our own targets build with every warning as an error; third-party code does not. Clang's
# -Wconversion also warns of signedness changes, which GCC's leaves alone in C++: the fuzz build
# (clang) keeps to the same set as the ordinary one (GCC).
function(pacebook_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wshadow -Wconversion
        $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)
endfunction()
