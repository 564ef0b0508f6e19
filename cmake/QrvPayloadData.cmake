# The data the installer ships besides the program: the document templates
# and the clip library's documents, written by the program itself (the
# converter saves each source in installer/payload/ as the program does),
# and the clip library's pictures and the program's icon, drawn by
# tools/MakePayloadPictures.cpp.
#
# QRV_DATA_PAYLOAD lists them as the installer's payload records (the
# pictures through the list file their tool writes), QRV_DATA_PAYLOAD_FILES
# the files the packer reads.

set(payload_src ${PROJECT_SOURCE_DIR}/installer/payload)
set(payload_out ${CMAKE_BINARY_DIR}/payload)
file(GLOB_RECURSE payload_documents CONFIGURE_DEPENDS RELATIVE ${payload_src}
     "${payload_src}/Templates/*.rtf" "${payload_src}/Clip Library/*.rtf")
list(SORT payload_documents)
set(QRV_DATA_PAYLOAD "")
set(QRV_DATA_PAYLOAD_FILES "")
foreach(rel IN LISTS payload_documents)
  set(out "${payload_out}/${rel}")
  get_filename_component(out_dir "${out}" DIRECTORY)
  add_custom_command(OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_dir}"
    COMMAND convert "${payload_src}/${rel}" "${out}"
    DEPENDS convert "${payload_src}/${rel}"
    COMMENT "Saving ${rel}"
    VERBATIM)
  string(REPLACE "/" "\\" record_name "${rel}")
  list(APPEND QRV_DATA_PAYLOAD "${record_name}=${out}")
  list(APPEND QRV_DATA_PAYLOAD_FILES "${out}")
endforeach()

add_executable(make-payload-pictures tools/MakePayloadPictures.cpp)
qrv_link_program(make-payload-pictures)
set(QRV_PROGRAM_ICON ${CMAKE_BINARY_DIR}/quorvane.png)
set(payload_pictures ${payload_out}/pictures.list)
add_custom_command(OUTPUT ${QRV_PROGRAM_ICON} ${payload_pictures}
  COMMAND make-payload-pictures ${QRV_PROGRAM_ICON} ${payload_out} ${payload_pictures}
  DEPENDS make-payload-pictures
  COMMENT "Drawing the icon and the clip library's pictures"
  VERBATIM)
list(APPEND QRV_DATA_PAYLOAD "quorvane.png=${QRV_PROGRAM_ICON}" "@${payload_pictures}")
list(APPEND QRV_DATA_PAYLOAD_FILES ${QRV_PROGRAM_ICON} ${payload_pictures})
add_custom_target(payload-data ALL DEPENDS ${QRV_DATA_PAYLOAD_FILES})
