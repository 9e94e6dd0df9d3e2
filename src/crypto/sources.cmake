# The door on libcrypto, or on the system's own library in the Windows build.
if(WIN32)
  set(RW_ROOM_SOURCES bcrypt_crypto.cpp)
else()
  set(RW_ROOM_SOURCES openssl_crypto.cpp)
endif()
