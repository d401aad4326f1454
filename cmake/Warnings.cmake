# Our own targets build warning-free; third-party headers come in as system includes.
# The fuzz tree is built by another compiler to find faults, not to judge warnings: the two GCC
# trees hold the warning line, so there warnings stay warnings.
function(zef_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(NOT ZEF_FUZZ)
    target_compile_options(${target} PRIVATE -Werror -Wno-error=deprecated-declarations)
  endif()
endfunction()

# Every layer globs its own sources so that adding a file needs no edit elsewhere.
function(zef_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()
