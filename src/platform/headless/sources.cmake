# Every .cpp of this room belongs to it; of the two host_services_*.cpp the
# one for the machine the build targets.
file(GLOB RW_ROOM_SOURCES RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(WIN32)
  list(REMOVE_ITEM RW_ROOM_SOURCES host_services_posix.cpp)
else()
  list(REMOVE_ITEM RW_ROOM_SOURCES host_services_win32.cpp)
endif()
