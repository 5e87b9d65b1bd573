# Each library of src/ shows the headers of its own folder and nothing else:
# `#include "board/list_rewrite.h"` compiles only in code that links
# kav_board (directly or through a library that does).  The compiler then
# holds every library to what it links, as scripts/check_layers.sh holds
# every folder to its layer.
#
# The folder is made visible as build/include/<folder>/<folder>, a link to
# src/<folder>, and that directory is the library's public include path.
#
#   kav_folder_headers(kav_board)        in src/board/CMakeLists.txt
function(kav_folder_headers target)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${folder})
  if(NOT EXISTS ${root}/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
