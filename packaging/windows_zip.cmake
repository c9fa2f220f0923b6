# The Windows build's package: `cpack -G ZIP` in the build directory gives
# palbrex-<version>-win64.zip, to unpack anywhere: the program in bin\, the
# README, changes and licence beside it, the example in examples\.
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/surf.dat ${PROJECT_SOURCE_DIR}/examples/answers.txt
        ${PROJECT_SOURCE_DIR}/examples/wind.png ${PROJECT_SOURCE_DIR}/examples/completeness.png
        DESTINATION examples)

set(CPACK_PACKAGE_NAME palbrex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fill short gaps in SURF.DAT surface meteorological files")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
