# Program resources: every file resources/<TYPE>/<NAME>.<ext> is linked into
# the programs and found at run time by type and name (platform/res).
# The bytes are embedded with the assembler's .incbin, so large files cost
# no compile time; the generated table lists type, name, address and size.

file(GLOB_RECURSE QRV_RESOURCE_FILES CONFIGURE_DEPENDS
     LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/resources/*/*)
list(SORT QRV_RESOURCE_FILES)

set(gen ${CMAKE_BINARY_DIR}/generated/ResourceTable.cpp)
set(body "// Generated from the files under resources/. Do not edit.\n#include <cstddef>\n\n")
string(APPEND body "namespace qrv::res { struct EmbeddedResource { const char* type; const char* name; const unsigned char* begin; const unsigned char* end; }; }\n\n")
set(asm "")
set(decls "")
set(rows "")
set(i 0)
foreach(f IN LISTS QRV_RESOURCE_FILES)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/resources ${f})
  get_filename_component(type_dir ${rel} DIRECTORY)
  get_filename_component(name ${rel} NAME_WE)
  string(APPEND asm "    \".section .rodata.qrvres,\\\"a\\\"\\n\"\n    \".balign 16\\n\"\n    \"qrv_res_${i}_begin:\\n\"\n    \".incbin \\\"${f}\\\"\\n\"\n    \"qrv_res_${i}_end:\\n\"\n    \".byte 0\\n\"\n")
  string(APPEND decls "extern \"C\" const unsigned char qrv_res_${i}_begin[];\nextern \"C\" const unsigned char qrv_res_${i}_end[];\n")
  string(APPEND rows "    {\"${type_dir}\", \"${name}\", qrv_res_${i}_begin, qrv_res_${i}_end},\n")
  math(EXPR i "${i} + 1")
endforeach()
if(i GREATER 0)
  string(APPEND body "__asm__(\n${asm}    \".previous\\n\");\n\n${decls}\n")
  string(APPEND body "namespace qrv::res {\nextern const EmbeddedResource kEmbeddedResources[] = {\n${rows}};\nextern const std::size_t kEmbeddedResourceCount = ${i};\n}\n")
else()
  string(APPEND body "namespace qrv::res {\nextern const EmbeddedResource kEmbeddedResources[] = {{nullptr, nullptr, nullptr, nullptr}};\nextern const std::size_t kEmbeddedResourceCount = 0;\n}\n")
endif()
file(CONFIGURE OUTPUT ${gen} CONTENT "${body}" @ONLY)

add_library(qrv_resources STATIC ${gen})
set_source_files_properties(${gen} PROPERTIES OBJECT_DEPENDS "${QRV_RESOURCE_FILES}")
set(QRV_ALL_LIBRARIES ${QRV_ALL_LIBRARIES} qrv_resources CACHE INTERNAL "")
