# Every .cpp of this room belongs to it. Without FreeType and libpng (the
# Windows cross build) font.cpp and png.cpp give way to the pieces in bare/.
file(GLOB RW_ROOM_SOURCES RELATIVE ${CMAKE_CURRENT_LIST_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
if(REEFWICK_GFX_BARE)
  list(REMOVE_ITEM RW_ROOM_SOURCES font.cpp png.cpp)
  list(APPEND RW_ROOM_SOURCES bare/font_none.cpp bare/png_stored.cpp)
endif()
