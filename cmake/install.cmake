# What `cmake --install` lays out besides the tanks and icons (those are
# installed where they are painted, in tools/tankgen):
#
#   bin/reefwick, bin/reefwick-tank
#   libexec/xscreensaver/reefwick           the same program, where xscreensaver
#                                           looks for its display modes
#   share/xscreensaver/config/reefwick.xml  its entry in xscreensaver's dialog
#   share/applications/reefwick.desktop     the settings mode
#   share/man/man1/reefwick.1, reefwick-tank.1
#
# Both programs find the tanks from their own location (<prefix>/share/reefwick/tanks
# is reached from bin/ and from libexec/xscreensaver/ alike), so nothing here
# bakes a path into them.

set(RW_DATA_DIR ${CMAKE_CURRENT_LIST_DIR}/../data)

# src/ installs reefwick itself when the desktop backend is built.
install(TARGETS reefwick-tank)
if(TARGET reefwick)
  install(TARGETS reefwick RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
endif()

install(FILES ${RW_DATA_DIR}/reefwick.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${RW_DATA_DIR}/reefwick.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${RW_DATA_DIR}/man/reefwick.1 ${RW_DATA_DIR}/man/reefwick-tank.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
