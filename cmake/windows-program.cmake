# rw_windows_program(target): gives a Windows program of the build its
# resources (src/platform/win32/program: the manifest with the UTF-8 code
# page, version, icon). Every executable of the cross build takes it; in
# the Linux build it does nothing, so callers need no check.
if(WIN32)
  set(RW_PROGRAM_RES_DIR ${CMAKE_SOURCE_DIR}/src/platform/win32/program)
  set(RW_VERSION_DOTTED "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  set(RW_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
  set(RW_MANIFEST ${CMAKE_BINARY_DIR}/win32-program/reefwick.manifest)
  configure_file(${RW_PROGRAM_RES_DIR}/reefwick.manifest.in ${RW_MANIFEST} @ONLY)
  # The icon is painted at build time with the tanks (tools/CMakeLists.txt).
  set(RW_PROGRAM_ICON ${CMAKE_BINARY_DIR}/share/reefwick/icons/reefwick.ico)
  if(REEFWICK_HOST_TANKGEN)
    set(RW_ICON_LINE "128 ICON \"${RW_PROGRAM_ICON}\"")
  else()
    set(RW_ICON_LINE "// no icon: the build paints none without REEFWICK_HOST_TANKGEN")
  endif()
  configure_file(${RW_PROGRAM_RES_DIR}/reefwick.rc.in ${CMAKE_BINARY_DIR}/win32-program/reefwick.rc @ONLY)
  # Resources must reach the link as an object, never from a static library.
  add_library(rw_program_resources OBJECT ${CMAKE_BINARY_DIR}/win32-program/reefwick.rc)
  set(rw_res_depends ${RW_MANIFEST})
  if(REEFWICK_HOST_TANKGEN)
    list(APPEND rw_res_depends ${RW_PROGRAM_ICON})
    add_dependencies(rw_program_resources reefwick-tanks)
  endif()
  set_source_files_properties(${CMAKE_BINARY_DIR}/win32-program/reefwick.rc PROPERTIES
    OBJECT_DEPENDS "${rw_res_depends}")
endif()

function(rw_windows_program target)
  if(WIN32)
    target_sources(${target} PRIVATE $<TARGET_OBJECTS:rw_program_resources>)
  endif()
endfunction()
