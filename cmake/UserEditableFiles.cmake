# The shipped files that are the user's once they are in the program folder:
# the lists of what Clean copies, Pack Route skips, Add Routes sets aside and
# the heavy-snow command covers, and the custom scripts. The program only
# reads them; a user may adapt them. A lay-out (the install, and the build's
# own program folder) puts each in place only where there is none yet, so a
# later one keeps the user's own. Everything else the program writes in its
# folder (library, indexes, settings, undo lists, downloads, kept zips,
# reports, the registry store) is never shipped, so no lay-out touches it.
#
#   include(UserEditableFiles.cmake)
#   user_editable_excludes(<out>)  -> REGEX ... EXCLUDE arguments for copying resources/
#   install_missing_user_files(<source resources/> <target resources/>)

# Paths below resources/; a folder stands for every file below it.
set(SORVANE_USER_EDITABLE
  "Do_Not_Delete!/misc_info/copyfiles.hvl"
  "Do_Not_Delete!/misc_info/filelist.hvl"
  "Do_Not_Delete!/misc_info/files.hvl"
  "Do_Not_Delete!/misc_info/snowmaker.hvl"
  "Do_Not_Delete!/misc_info/custom_scripts")

function(user_editable_excludes out)
  set(arguments)
  foreach(path ${SORVANE_USER_EDITABLE})
    string(REPLACE "." "\\." escaped "${path}") # the one regex character in these names
    list(APPEND arguments REGEX "/resources/${escaped}(/.*)?$" EXCLUDE)
  endforeach()
  set(${out} ${arguments} PARENT_SCOPE)
endfunction()

function(install_missing_user_files source target)
  foreach(path ${SORVANE_USER_EDITABLE})
    if(IS_DIRECTORY "${source}/${path}")
      file(GLOB_RECURSE files RELATIVE "${source}" "${source}/${path}/*")
      list(FILTER files EXCLUDE REGEX "(^|/)\\.keep$")
    else()
      set(files "${path}")
    endif()
    foreach(file ${files})
      if(NOT EXISTS "${target}/${file}")
        get_filename_component(folder "${target}/${file}" DIRECTORY)
        file(COPY "${source}/${file}" DESTINATION "${folder}")
      endif()
    endforeach()
  endforeach()
endfunction()
