# Copies the shipped tree into the program folder and performs the install
# step: the registry store and the shipped files the user may edit are
# created once and then belong to the user.
file(MAKE_DIRECTORY ${PROGRAM_DIR})
# Git keeps empty shipped folders through ".keep" files; they are not shipped.
include(${CMAKE_CURRENT_LIST_DIR}/UserEditableFiles.cmake)
user_editable_excludes(user_files)
file(COPY ${SOURCE_DIR}/resources DESTINATION ${PROGRAM_DIR} PATTERN ".keep" EXCLUDE ${user_files})
install_missing_user_files(${SOURCE_DIR}/resources ${PROGRAM_DIR}/resources)
if(NOT EXISTS ${PROGRAM_DIR}/registry.ini)
  file(COPY ${SOURCE_DIR}/install/registry.ini DESTINATION ${PROGRAM_DIR})
endif()
