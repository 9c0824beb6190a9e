# The resources of a Windows executable, from the same C++ resource table
# that the Linux build links in as data (platform/afx/resources.h).
#
#   brisko_add_windows_resources(<target> <resources.cpp>)
#
# builds tools/rc_writer with <resources.cpp> for the machine that runs the
# build, runs it to write <target>.rc (dialogs, strings, version record,
# icons, manifest) into the build tree, and compiles that script with
# windres into <target>. The compiler's dependency file names every header
# and XPM icon the table includes, so that the script is written again when
# any of them changes.
#
#   brisko_add_rc_writer(<target> <resources.cpp>)
#
# the same writer as a target of a native (non-cross) build, for its tests.
include_guard(GLOBAL)

# The writer's sources, from the root of the tree.
macro(brisko_rc_writer_files)
  get_filename_component(root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/.. ABSOLUTE)
  set(writer_sources ${root}/tools/rc_writer.cpp ${root}/tools/ico_writer.cpp)
endmacro()

function(brisko_add_rc_writer target resources_cpp)
  brisko_rc_writer_files()
  add_executable(${target} ${writer_sources} ${resources_cpp})
endfunction()

function(brisko_add_windows_resources target resources_cpp)
  if(NOT WIN32)
    # Elsewhere the table is linked in as it is (the Qt layer reads it).
    message(FATAL_ERROR "brisko_add_windows_resources(${target}): only for Windows targets")
  endif()
  get_filename_component(resources_cpp "${resources_cpp}" ABSOLUTE)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  file(MAKE_DIRECTORY ${dir})
  # The cross compiler makes programs for Windows only: the writer is built
  # with the build machine's own compiler, outside CMake's targets.
  find_program(BRISKO_HOST_CXX NAMES c++ g++ clang++ REQUIRED
               DOC "C++ compiler of the build machine, for the resource script writer")
  brisko_rc_writer_files()
  set(writer ${dir}/rc_writer)
  add_custom_command(
    OUTPUT ${writer}
    COMMAND ${BRISKO_HOST_CXX} -std=c++20 -O1 -Wall -Wextra -I${root} -MD -MF ${writer}.d
            ${writer_sources} ${resources_cpp} -o ${writer}
    DEPENDS ${writer_sources} ${resources_cpp}
    DEPFILE ${writer}.d
    COMMENT "Building the resource script writer for ${target} (build machine)"
    VERBATIM)
  set(rc ${dir}/${target}.rc)
  add_custom_command(
    OUTPUT ${rc} ${dir}/${target}.manifest
    COMMAND ${writer} ${dir} ${target}
    DEPENDS ${writer}
    COMMENT "Writing the resource script of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${rc})
  # The script is UTF-8 and names its icons and manifest beside it.
  set_source_files_properties(${rc} PROPERTIES
    COMPILE_OPTIONS "-c;65001"
    INCLUDE_DIRECTORIES ${dir}
    OBJECT_DEPENDS ${dir}/${target}.manifest)
endfunction()
