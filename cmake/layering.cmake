# The libraries' floors, checked when the build is configured: a library that
# links one above it (directly or through another) stops the configuration,
# naming the path by which it does. Only the program's own targets are
# followed; Qt's and the system's are where a path ends.

# Every library `target` links, directly or through another, as "a -> b" paths.
function(erabota_linked_closure target out)
  set(seen)
  set(paths)
  set(queue ${target})
  set(path_${target} ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(links ${current} LINK_LIBRARIES)
    if(NOT links)
      continue()
    endif()
    foreach(link IN LISTS links)
      # $<LINK_ONLY:x> from a static library's private links.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(link IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${link})
      set(path_${link} "${path_${current}} -> ${link}")
      list(APPEND paths "${path_${link}}")
      if(TARGET ${link})
        get_target_property(imported ${link} IMPORTED)
        if(NOT imported)
          list(APPEND queue ${link})
        endif()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
  set(${out}_paths "${paths}" PARENT_SCOPE)
endfunction()

# `target` may link only `allowed` (libraries it reaches and nothing else).
function(erabota_links_only target)
  erabota_linked_closure(${target} linked)
  foreach(link IN LISTS linked)
    if(NOT link IN_LIST ARGN)
      foreach(path IN LISTS linked_paths)
        if(path MATCHES "-> ${link}$")
          message(FATAL_ERROR "${target} may link only ${ARGN}, but links ${path}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# `target` links none of `forbidden`.
function(erabota_links_none target)
  erabota_linked_closure(${target} linked)
  foreach(link IN LISTS ARGN)
    if(link IN_LIST linked)
      foreach(path IN LISTS linked_paths)
        if(path MATCHES "-> ${link}$")
          message(FATAL_ERROR "${target} must not link ${link}, but links ${path}")
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# The round: Qt Core alone.
erabota_links_only(round Qt6::Core)
# The store and what builds on it see neither a window nor a sound: the
# program that writes the store alone starts without them.
erabota_links_only(store app_base round storeschema Qt6::Core Qt6::Sql ICU::uc ICU::i18n SQLite::SQLite3)
erabota_links_only(turns store app_base round storeschema Qt6::Core Qt6::Sql ICU::uc ICU::i18n SQLite::SQLite3)
# The ground floor's window-free helpers.
erabota_links_only(app_base Qt6::Core)
# The sound side shows no window: a failure goes back to its caller.
erabota_links_none(sound app_widgets Qt6::Widgets Qt6::Gui)
# Nothing below the game window links it, nor the roster window; the two
# windows meet only in the program's start-up (erabota/).
foreach(library store turns photos classlist classbook sound announcer assets app_base app_widgets round roster)
  erabota_links_none(${library} picker)
endforeach()
foreach(library store turns photos classlist classbook sound announcer assets app_base app_widgets round picker)
  erabota_links_none(${library} roster)
endforeach()
