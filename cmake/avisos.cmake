# Warnings for our own targets in each compiler's words, errors with VORA_WERROR.
# The extra arguments are GCC and Clang flags.
function(vora_avisos objetivo alcance)
  if(MSVC)
    # /utf-8: the sources are UTF-8 (every Spanish text); MSVC would read them in
    # the machine's code page.
    target_compile_options(${objetivo} ${alcance} /W4 /utf-8 /permissive-)
    if(VORA_WERROR)
      target_compile_options(${objetivo} ${alcance} /WX)
    endif()
  else()
    target_compile_options(${objetivo} ${alcance} -Wall -Wextra -Wpedantic ${ARGN})
    if(VORA_WERROR)
      target_compile_options(${objetivo} ${alcance} -Werror)
    endif()
  endif()
endfunction()
