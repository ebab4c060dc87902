# The release package for Windows users: the two programs, the install script
# and a short guide, as vando-batch-<version>-win32.zip.
configure_file(${PROJECT_SOURCE_DIR}/docs/guide.txt ${PROJECT_BINARY_DIR}/package/vando-batch-guide.txt
               NEWLINE_STYLE WIN32)
install(TARGETS batchrecorder vando_batchrunner RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/scripts/install.cmd ${PROJECT_BINARY_DIR}/package/vando-batch-guide.txt
        DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME vando-batch)
set(CPACK_PACKAGE_VENDOR "vando batch")
set(CPACK_PACKAGE_FILE_NAME vando-batch-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
include(CPack)

# The setup program beside the zip, vando-batch-<version>-setup.exe, built by
# NSIS from the same stripped programs as the zip.
find_program(MAKENSIS makensis REQUIRED)
set(SETUP_PROGRAMS ${PROJECT_BINARY_DIR}/setup-programs)
set(SETUP_EXE ${PROJECT_BINARY_DIR}/vando-batch-${PROJECT_VERSION}-setup.exe)
set(SETUP_SCRIPT ${PROJECT_SOURCE_DIR}/installer/vando-batch.nsi)
add_custom_command(
    OUTPUT ${SETUP_EXE}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${SETUP_PROGRAMS}
    COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${SETUP_PROGRAMS} --strip
    COMMAND ${MAKENSIS} -V2 -INPUTCHARSET UTF8
            -DVERSION=${PROJECT_VERSION} -DPUBLISHER=${CPACK_PACKAGE_VENDOR}
            -DPROGRAMS=${SETUP_PROGRAMS} -DRECORDER=$<TARGET_FILE_NAME:batchrecorder>
            -DFILE_NAMES=${PROJECT_SOURCE_DIR}/common/FileNames.h
            -DOUTFILE=${SETUP_EXE} ${SETUP_SCRIPT}
    DEPENDS batchrecorder vando_batchrunner ${SETUP_SCRIPT} ${PROJECT_SOURCE_DIR}/common/FileNames.h
    COMMENT "Building the setup program"
    VERBATIM)
add_custom_target(setup DEPENDS ${SETUP_EXE})
