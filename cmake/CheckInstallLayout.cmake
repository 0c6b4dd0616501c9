# Installs the build into a fresh folder and checks that it is laid out as
# the build lays out its program folder: the same files with the same bytes.
# The build's own program folder is not the reference, since it may hold a
# library the earlier run command kept there: the build's lay-out is made
# again in a folder of the check's own, beside the executable. The registry
# store is only checked for being there, since the program writes it. The
# link to the downloads folder is checked where the install put it.
#
#   cmake -DSOURCE_DIR=... -DBUILD_DIR=... -DEXECUTABLE=... -DPREFIX=... -P CheckInstallLayout.cmake
# The install's link to the downloads folder goes into a data folder of
# the check's own, never into the home of whoever runs the tests.
set(data_home ${PREFIX}-data)
set(link "${data_home}/applications/Olvantis/Sorvane/Downloaded MSTS routes.desktop")
function(install_into prefix)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env XDG_DATA_HOME=${data_home}
                          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                  RESULT_VARIABLE installed OUTPUT_QUIET)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "cmake --install failed")
  endif()
endfunction()

set(laid_out ${PREFIX}-laid-out)
file(REMOVE_RECURSE ${PREFIX} ${laid_out} ${data_home})
install_into(${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DPROGRAM_DIR=${laid_out}
                        -P ${CMAKE_CURRENT_LIST_DIR}/LayoutProgramFolder.cmake
                RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the build's lay-out of the program folder failed")
endif()
file(COPY ${EXECUTABLE} DESTINATION ${laid_out})

function(tree_of folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  list(SORT entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

tree_of(${laid_out} expected)
tree_of(${PREFIX} installed)
if(NOT expected STREQUAL installed)
  message(FATAL_ERROR "the installed tree differs from the build's lay-out:\n"
                      "expected: ${expected}\ninstalled: ${installed}")
endif()
foreach(entry ${expected})
  if(entry STREQUAL "registry.ini" OR IS_DIRECTORY ${laid_out}/${entry})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${laid_out}/${entry} ${PREFIX}/${entry}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${entry} differs from the build's lay-out")
  endif()
endforeach()
# The link opens the installed downloads folder; a second install leaves
# the link there as it is.
file(READ "${link}" text)
file(REAL_PATH "${PREFIX}/downloaded_routes" downloads)
string(REPLACE " " "%20" url "file://${downloads}")
if(NOT text STREQUAL "[Desktop Entry]\nType=Link\nName=Downloaded MSTS routes\nIcon=folder\nURL=${url}\n")
  message(FATAL_ERROR "the downloaded-routes link reads:\n${text}")
endif()
file(WRITE "${link}" "the user's own")
install_into(${PREFIX}-again)
file(READ "${link}" text)
if(NOT text STREQUAL "the user's own")
  message(FATAL_ERROR "a second install replaced the downloaded-routes link")
endif()
file(REMOVE_RECURSE ${PREFIX} ${PREFIX}-again ${laid_out} ${data_home})
