# The Windows download: build/windows/reefwick-<version>-windows-x64.zip with
# one folder "reefwick": reefwick.scr, reefwick-tank.exe and the bundled
# tanks beside them in tanks/ (where the saver looks first). Made by every
# build of the cross build (scripts/build-windows.sh).
if(WIN32 AND TARGET reefwick AND TARGET reefwick-tank)
  set(RW_ZIP ${CMAKE_BINARY_DIR}/reefwick-${PROJECT_VERSION}-windows-x64.zip)
  set(RW_STAGE ${CMAKE_BINARY_DIR}/package)
  # Repainted tanks are packed again.
  set(RW_TANK_FILES)
  if(REEFWICK_HOST_TANKGEN)
    set(RW_TANK_FILES ${CMAKE_BINARY_DIR}/tools/tanks.stamp)
  endif()
  add_custom_command(
    OUTPUT ${RW_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${RW_STAGE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RW_STAGE}/reefwick
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:reefwick> $<TARGET_FILE:reefwick-tank> ${RW_STAGE}/reefwick
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${REEFWICK_SHARE_DIR}/tanks ${RW_STAGE}/reefwick/tanks
    COMMAND ${CMAKE_COMMAND} -E rm -f ${RW_ZIP}
    COMMAND ${CMAKE_COMMAND} -E chdir ${RW_STAGE} ${CMAKE_COMMAND} -E tar cf ${RW_ZIP} --format=zip reefwick
    DEPENDS reefwick reefwick-tank reefwick-tanks $<TARGET_FILE:reefwick> $<TARGET_FILE:reefwick-tank>
            ${RW_TANK_FILES}
    COMMENT "Packing ${RW_ZIP}"
    VERBATIM)
  add_custom_target(reefwick-zip ALL DEPENDS ${RW_ZIP})
endif()
