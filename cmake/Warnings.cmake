# Our own targets build warning-free; third-party headers come in as system includes.
# The GCC presets (and so CI) make warnings errors; a build type they do not set (a plain Release,
# where the optimiser's false positives differ from compiler to compiler) still builds. The fuzz
# tree is built by another compiler to find faults, not to judge warnings: there they stay warnings.
option(ZEF_WERROR "Treat compiler warnings as errors" OFF)

function(zef_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ZEF_WERROR)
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
