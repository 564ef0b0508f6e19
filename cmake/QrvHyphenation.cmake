# The hyphenation data beside the programs, "Hyphenation.dat": built by
# tools/MakeHyphenationData.cpp from the system's hyphenation patterns (the
# desktop hyphenation library's files) and word lists, English and French.
# A language whose patterns or word list are missing is left out.

set(QRV_HYPHEN_DIR /usr/share/hyphen CACHE PATH "The system's hyphenation pattern files")
set(QRV_FRENCH_WORD_LIST /usr/share/dict/french CACHE FILEPATH "The word list of the French hyphenation data")

add_executable(make-hyphenation-data tools/MakeHyphenationData.cpp)
qrv_link_program(make-hyphenation-data)

set(hyph_args "")
set(hyph_inputs "")
# Primary language, pattern file, word list.
foreach(entry "9;hyph_en_US.dic;${QRV_WORD_LIST}" "12;hyph_fr.dic;${QRV_FRENCH_WORD_LIST}")
  list(GET entry 0 lang)
  list(GET entry 1 patterns)
  list(GET entry 2 words)
  if(NOT EXISTS ${QRV_HYPHEN_DIR}/${patterns} OR NOT EXISTS ${words})
    message(STATUS "No ${QRV_HYPHEN_DIR}/${patterns} or ${words}: language ${lang} is not hyphenated")
    continue()
  endif()
  list(APPEND hyph_args ${lang} ${QRV_HYPHEN_DIR}/${patterns} ${words})
  list(APPEND hyph_inputs ${QRV_HYPHEN_DIR}/${patterns} ${words})
endforeach()
if(hyph_args)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Hyphenation.dat
    COMMAND make-hyphenation-data ${CMAKE_BINARY_DIR}/Hyphenation.dat ${hyph_args}
    DEPENDS make-hyphenation-data ${hyph_inputs}
    COMMENT "Building the hyphenation data"
    VERBATIM)
  add_custom_target(hyphenation-data ALL DEPENDS ${CMAKE_BINARY_DIR}/Hyphenation.dat)
endif()
