# Installs the build into a fresh folder and checks that it is laid out as
# the build's program folder is: the same files with the same bytes. The
# registry store is only checked for being there, since the program writes it.
#
#   cmake -DBUILD_DIR=... -DPROGRAM_DIR=... -DPREFIX=... -P CheckInstallLayout.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()

function(tree_of folder out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${folder} ${folder}/*)
  list(FILTER entries EXCLUDE REGEX "^sorvane\\.lock")
  list(SORT entries)
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

tree_of(${PROGRAM_DIR} expected)
tree_of(${PREFIX} installed)
if(NOT expected STREQUAL installed)
  message(FATAL_ERROR "the installed tree differs from ${PROGRAM_DIR}:\n"
                      "expected: ${expected}\ninstalled: ${installed}")
endif()
foreach(entry ${expected})
  if(entry STREQUAL "registry.ini" OR IS_DIRECTORY ${PROGRAM_DIR}/${entry})
    continue()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PROGRAM_DIR}/${entry} ${PREFIX}/${entry}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${entry} differs from the program folder's")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
