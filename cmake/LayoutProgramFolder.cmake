# Copies the shipped tree into the program folder and performs the install
# step: the registry store is created once and then belongs to the user.
file(MAKE_DIRECTORY ${PROGRAM_DIR})
# Git keeps empty shipped folders through ".keep" files; they are not shipped.
file(COPY ${SOURCE_DIR}/resources DESTINATION ${PROGRAM_DIR} PATTERN ".keep" EXCLUDE)
if(NOT EXISTS ${PROGRAM_DIR}/registry.ini)
  file(COPY ${SOURCE_DIR}/install/registry.ini DESTINATION ${PROGRAM_DIR})
endif()
