# The master copy of the desktop link that the options screen copies to the
# desktop: "Downloaded MSTS routes.desktop" in Olvantis/Sorvane under the
# user's applications folder (where the program looks for it), a link that
# opens the program folder's downloaded_routes. An install writes it once;
# an existing one, the user's own or an earlier install's, stays as it is.
#
#   include(RoutesFolderLink.cmake)
#   write_routes_folder_link(<program folder>)

# The applications folder as the program finds it: XDG_DATA_HOME when it is
# absolute, else ~/.local/share, followed by "applications".
function(applications_folder out)
  if(IS_ABSOLUTE "$ENV{XDG_DATA_HOME}")
    set(${out} "$ENV{XDG_DATA_HOME}/applications" PARENT_SCOPE)
  elseif(IS_ABSOLUTE "$ENV{HOME}")
    set(${out} "$ENV{HOME}/.local/share/applications" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# A file: URL of an absolute path: "%" first, then the blank and the
# characters that would end a URL's path are percent-encoded.
function(file_url path out)
  string(REPLACE "%" "%25" encoded "${path}")
  string(REPLACE " " "%20" encoded "${encoded}")
  string(REPLACE "#" "%23" encoded "${encoded}")
  string(REPLACE "?" "%3F" encoded "${encoded}")
  set(${out} "file://${encoded}" PARENT_SCOPE)
endfunction()

function(write_routes_folder_link program_dir)
  # A staged install (DESTDIR) is not the user's: its link would lead into
  # the staging folder.
  if(NOT "$ENV{DESTDIR}" STREQUAL "")
    return()
  endif()
  applications_folder(applications)
  if(applications STREQUAL "")
    message(STATUS "No home folder: the downloaded-routes link is not installed")
    return()
  endif()
  set(folder "${applications}/Olvantis/Sorvane")
  set(link "${folder}/Downloaded MSTS routes.desktop")
  if(EXISTS "${link}")
    return()
  endif()
  file(REAL_PATH "${program_dir}/downloaded_routes" target)
  file_url("${target}" url)
  file(MAKE_DIRECTORY "${folder}")
  # Written beside it and renamed, so a link is whole or not there at all.
  file(WRITE "${link}.tmp"
    "[Desktop Entry]\n"
    "Type=Link\n"
    "Name=Downloaded MSTS routes\n"
    "Icon=folder\n"
    "URL=${url}\n")
  file(RENAME "${link}.tmp" "${link}")
  message(STATUS "Installing: ${link}")
endfunction()
