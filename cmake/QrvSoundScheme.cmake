# The sound scheme beside the programs, "Basic.qsn": its sounds are made
# from tones by tools/MakeSoundScheme.cpp.

add_executable(make-sound-scheme tools/MakeSoundScheme.cpp)
qrv_link_program(make-sound-scheme)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Basic.qsn
  COMMAND make-sound-scheme ${CMAKE_BINARY_DIR}/Basic.qsn
  DEPENDS make-sound-scheme
  COMMENT "Building the sound scheme"
  VERBATIM)
add_custom_target(sound-scheme ALL DEPENDS ${CMAKE_BINARY_DIR}/Basic.qsn)
