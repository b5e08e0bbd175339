# quelta_fontconfig_without(<conf> <pattern>): writes a fonts.conf to <conf>
# that lists the system font folders but none holding a file named <pattern>,
# with its own cache beside it, so that a test run under it (FONTCONFIG_FILE)
# meets a fontconfig that does not know those fonts.

# The folders of `dir` that hold none of `hidden`: `dir` whole where nothing
# below it is hidden, else its subfolders one by one. Font files lying
# directly in a folder above a hidden one are left out with it.
function(quelta_visible_font_dirs dir hidden out)
  set(dirs)
  set(above FALSE)
  foreach(h IN LISTS hidden)
    string(FIND "${h}/" "${dir}/" at)
    if(at EQUAL 0)
      set(above TRUE)
    endif()
  endforeach()
  if(NOT above)
    list(APPEND dirs "${dir}")
  elseif(NOT "${dir}" IN_LIST hidden)
    file(GLOB children LIST_DIRECTORIES true "${dir}/*")
    foreach(child IN LISTS children)
      if(IS_DIRECTORY "${child}")
        quelta_visible_font_dirs("${child}" "${hidden}" below)
        list(APPEND dirs ${below})
      endif()
    endforeach()
  endif()
  set(${out} ${dirs} PARENT_SCOPE)
endfunction()

function(quelta_fontconfig_without conf pattern)
  set(roots)
  set(hidden)
  foreach(root /usr/share/fonts /usr/local/share/fonts)
    if(IS_DIRECTORY ${root})
      list(APPEND roots ${root})
      file(GLOB_RECURSE files FOLLOW_SYMLINKS ${root}/${pattern})
      foreach(file IN LISTS files)
        get_filename_component(folder "${file}" DIRECTORY)
        list(APPEND hidden "${folder}")
      endforeach()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES hidden)
  set(lines)
  foreach(root IN LISTS roots)
    quelta_visible_font_dirs("${root}" "${hidden}" dirs)
    foreach(dir IN LISTS dirs)
      string(APPEND lines "  <dir>${dir}</dir>\n")
    endforeach()
  endforeach()
  get_filename_component(home "${conf}" DIRECTORY)
  # The system's rules (hinting, aliases) still apply, so that the fonts
  # it does show are drawn as in any other run.
  file(WRITE "${conf}" "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
    "<fontconfig>\n${lines}  <cachedir>${home}/cache</cachedir>\n"
    "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
endfunction()
