# Program resources: every file resources/<TYPE>/<NAME>.<ext> is linked into
# the programs and found at run time by type and name (platform/res).
# The bytes are embedded with the assembler's .incbin, so large files cost
# no compile time; the generated table lists type, name, address and size.

# Resources with a readable source in resources/source are built from it by
# tools/ResourceCompiler.cpp into the build folder, laid out the same way.

file(GLOB_RECURSE QRV_RESOURCE_FILES CONFIGURE_DEPENDS
     LIST_DIRECTORIES false ${PROJECT_SOURCE_DIR}/resources/*/*)
list(FILTER QRV_RESOURCE_FILES EXCLUDE REGEX "/resources/source/")
list(SORT QRV_RESOURCE_FILES)

set(res_src ${PROJECT_SOURCE_DIR}/resources/source)
set(res_gen ${CMAKE_BINARY_DIR}/generated/resources)
add_executable(qrv_rescomp ${PROJECT_SOURCE_DIR}/tools/ResourceCompiler.cpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${res_src}/Menus.txt)
file(STRINGS ${res_src}/Menus.txt menu_lines REGEX "^\"[A-Z0-9_]+\":")
set(menu_outputs "")
foreach(line IN LISTS menu_lines)
  string(REGEX REPLACE "^\"([A-Z0-9_]+)\":.*" "\\1" menu_name "${line}")
  list(APPEND menu_outputs ${res_gen}/_MENU/${menu_name}.bin)
endforeach()
add_custom_command(OUTPUT ${menu_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${res_gen}/_MENU
  COMMAND qrv_rescomp menus ${res_src}/Menus.txt ${res_gen}/_MENU
  DEPENDS qrv_rescomp ${res_src}/Menus.txt
  COMMENT "Building the menu resources")
add_custom_command(OUTPUT ${res_gen}/COMMANDHINTS/COMMANDHINTS.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${res_gen}/COMMANDHINTS
  COMMAND qrv_rescomp idtable ${res_src}/CommandHints.txt ${res_gen}/COMMANDHINTS/COMMANDHINTS.bin
  DEPENDS qrv_rescomp ${res_src}/CommandHints.txt
  COMMENT "Building the command hints")
add_custom_command(OUTPUT ${res_gen}/COMMANDHINTS/COMMANDEXTHINTS.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${res_gen}/COMMANDHINTS
  COMMAND qrv_rescomp idtable ${res_src}/CommandExtHints.txt ${res_gen}/COMMANDHINTS/COMMANDEXTHINTS.bin
  DEPENDS qrv_rescomp ${res_src}/CommandExtHints.txt
  COMMENT "Building the extended command hints")
add_custom_command(OUTPUT ${res_gen}/EVENTNAMES/EVENTNAMES.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${res_gen}/EVENTNAMES
  COMMAND qrv_rescomp idtable ${res_src}/EventNames.txt ${res_gen}/EVENTNAMES/EVENTNAMES.bin
  DEPENDS qrv_rescomp ${res_src}/EventNames.txt
  COMMENT "Building the sound event names")
add_custom_command(OUTPUT ${res_gen}/HOTKEYTABLE/HOTKEYTABLE.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${res_gen}/HOTKEYTABLE
  COMMAND qrv_rescomp hotkeys ${res_src}/HotKeyTable.txt ${res_gen}/HOTKEYTABLE/HOTKEYTABLE.bin
  DEPENDS qrv_rescomp ${res_src}/HotKeyTable.txt
  COMMENT "Building the default hot keys")
set(QRV_GENERATED_RESOURCE_FILES ${menu_outputs} ${res_gen}/COMMANDHINTS/COMMANDHINTS.bin
    ${res_gen}/COMMANDHINTS/COMMANDEXTHINTS.bin ${res_gen}/EVENTNAMES/EVENTNAMES.bin
    ${res_gen}/HOTKEYTABLE/HOTKEYTABLE.bin)

set(gen ${CMAKE_BINARY_DIR}/generated/ResourceTable.cpp)
set(body "// Generated from the files under resources/. Do not edit.\n#include <cstddef>\n\n")
string(APPEND body "namespace qrv::res { struct EmbeddedResource { const char* type; const char* name; const unsigned char* begin; const unsigned char* end; }; }\n\n")
set(asm "")
set(decls "")
set(rows "")
set(i 0)
foreach(f IN LISTS QRV_RESOURCE_FILES QRV_GENERATED_RESOURCE_FILES)
  if(f IN_LIST QRV_GENERATED_RESOURCE_FILES)
    file(RELATIVE_PATH rel ${res_gen} ${f})
  else()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/resources ${f})
  endif()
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
set_source_files_properties(${gen} PROPERTIES OBJECT_DEPENDS "${QRV_RESOURCE_FILES};${QRV_GENERATED_RESOURCE_FILES}")
set(QRV_ALL_LIBRARIES ${QRV_ALL_LIBRARIES} qrv_resources CACHE INTERNAL "")
