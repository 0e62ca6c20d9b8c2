# The version and licence that every program prints for --version, taken
# from the project's version into a header generated in the build folder:
# a release changes CMakeLists.txt alone.
configure_file(${CMAKE_CURRENT_LIST_DIR}/ProgramVersion.h.in
               ${PROJECT_BINARY_DIR}/generated/ProgramVersion.h @ONLY)
add_library(corvane_version INTERFACE)
target_include_directories(corvane_version INTERFACE ${PROJECT_BINARY_DIR}/generated)
target_link_libraries(corvane_version INTERFACE Qt6::Core)
