# tarvo_include_root(<target> <PUBLIC|PRIVATE> <root> <folder>...)
#
# Gives <target> an include directory that holds only the named source folders, as links under
# the build tree: a file reaches another library's header only through a library it links, so a
# forbidden include fails to compile (tests/walls shows it for every wall).
function(tarvo_include_root target scope root)
  set(dir ${CMAKE_BINARY_DIR}/include-roots/${root})
  file(MAKE_DIRECTORY ${dir})
  foreach(folder ${ARGN})
    get_filename_component(name ${folder} NAME)
    file(CREATE_LINK ${folder} ${dir}/${name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${dir})
endfunction()
