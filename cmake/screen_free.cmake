# The libraries that run without a screen -- the jobs and the import, which
# cron starts, and what they stand on -- link no library that draws one.
# The check walks each library's link dependencies, public and private, as
# far as they go, and stops the configuration when one of them reaches a
# screen library, naming the way it got there:
#
#   kav_jobs links the screen library kav_frame: kav_jobs -> kav_board -> kav_data -> kav_frame
#
#   kav_require_screen_free(kav_jobs kav_import)   at the end of the top CMakeLists.txt
#
# Every library that draws links kav_kit, so a new one is caught through it
# even before it is named here.
set(KAV_SCREEN_LIBRARIES
    kav_terminal kav_kit kav_frame kav_external kav_extdesc kav_files kav_areas kav_app kavcfg_dialogue)

# Sets `out` to the first chain "a -> b -> ... -> screen library" found from
# `target`, or to "" when there is none.  `seen` keeps the walk from going
# round a dependency cycle or twice down a shared branch.
function(_kav_screen_chain target chain out)
  set(found "")
  get_property(seen GLOBAL PROPERTY _KAV_SCREEN_SEEN)
  if(NOT target IN_LIST seen)
    set_property(GLOBAL APPEND PROPERTY _KAV_SCREEN_SEEN ${target})
    get_target_property(imported ${target} IMPORTED)
    set(direct "")
    if(NOT imported)
      get_target_property(direct ${target} LINK_LIBRARIES)
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    foreach(dependency IN LISTS direct interface)
      # A private dependency of a static library comes as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dependency "${dependency}")
      if(NOT TARGET "${dependency}")
        continue()
      endif()
      if(dependency IN_LIST KAV_SCREEN_LIBRARIES)
        set(found "${chain} -> ${dependency}")
        break()
      endif()
      _kav_screen_chain(${dependency} "${chain} -> ${dependency}" found)
      if(found)
        break()
      endif()
    endforeach()
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

function(kav_require_screen_free)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "kav_require_screen_free: there is no library ${target}")
    endif()
    set_property(GLOBAL PROPERTY _KAV_SCREEN_SEEN "")
    _kav_screen_chain(${target} ${target} chain)
    if(chain)
      string(REGEX MATCH "[^ ]+$" screen "${chain}")
      message(FATAL_ERROR "${target} links the screen library ${screen}: ${chain}\n"
                          "${target} runs without a screen (cmake/screen_free.cmake)")
    endif()
  endforeach()
endfunction()
