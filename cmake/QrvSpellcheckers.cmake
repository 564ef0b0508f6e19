# The spellcheckers installed with the program, in Spellcheck/ beside it:
# a Hunspell spellchecker for each of the system's Hunspell dictionaries
# listed below (the ".aff" and ".dic" files linked into the folder, a
# ".qsc" descriptor naming them), and one packed lexicon of the program's
# own kind built from the system's American English word list by
# tools/PackLexicon.cpp, from which tools/MakeZarizArazCache.cpp also
# builds the English word-completion cache, each word counted as often as
# resources/source/CompletionCounts_en.txt says it is used. Of two spellcheckers of one language the one whose
# descriptor sorts last serves it: English text is checked by Hunspell.
# QRV_SPELLCHECK_PAYLOAD lists them as the installer's payload records
# ("Spellcheck\NAME=PATH").

set(QRV_SPELLCHECK_DIR ${CMAKE_BINARY_DIR}/Spellcheck)
set(QRV_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "The system's Hunspell dictionaries")
set(QRV_WORD_LIST /usr/share/dict/american-english CACHE FILEPATH "The word list of the packed English lexicon")
file(MAKE_DIRECTORY ${QRV_SPELLCHECK_DIR})

add_executable(pack-lexicon tools/PackLexicon.cpp)
qrv_link_program(pack-lexicon)

set(spell_outputs "")
set(QRV_SPELLCHECK_PAYLOAD "")
# LANGID, dictionary name, descriptor name.
foreach(entry "1033;en_US;English (United States)" "1031;de_DE;German (Germany)")
  list(GET entry 0 langid)
  list(GET entry 1 dict)
  list(GET entry 2 title)
  if(NOT EXISTS ${QRV_HUNSPELL_DIR}/${dict}.dic OR NOT EXISTS ${QRV_HUNSPELL_DIR}/${dict}.aff)
    message(STATUS "No Hunspell dictionary ${dict} in ${QRV_HUNSPELL_DIR}: its spellchecker is not installed")
    continue()
  endif()
  foreach(ext dic aff)
    add_custom_command(OUTPUT ${QRV_SPELLCHECK_DIR}/${dict}.${ext}
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${QRV_HUNSPELL_DIR}/${dict}.${ext} ${QRV_SPELLCHECK_DIR}/${dict}.${ext}
      DEPENDS ${QRV_HUNSPELL_DIR}/${dict}.${ext})
    list(APPEND spell_outputs ${QRV_SPELLCHECK_DIR}/${dict}.${ext})
    list(APPEND QRV_SPELLCHECK_PAYLOAD "Spellcheck\\${dict}.${ext}=${QRV_SPELLCHECK_DIR}/${dict}.${ext}")
  endforeach()
  file(WRITE ${QRV_SPELLCHECK_DIR}/${title}.qsc
       "[General]\r\nLanguage=${langid}\r\nEngine=hunspell\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=${dict}.dic\r\n[Editable Lexicons]\r\nCount=0\r\n")
  list(APPEND QRV_SPELLCHECK_PAYLOAD "Spellcheck\\${title}.qsc=${QRV_SPELLCHECK_DIR}/${title}.qsc")
endforeach()

if(EXISTS ${QRV_WORD_LIST})
  add_custom_command(OUTPUT ${QRV_SPELLCHECK_DIR}/american.zlx
    COMMAND pack-lexicon 1033 ${QRV_WORD_LIST} ${QRV_SPELLCHECK_DIR}/american.zlx
    DEPENDS pack-lexicon ${QRV_WORD_LIST}
    COMMENT "Packing the American English word list")
  list(APPEND spell_outputs ${QRV_SPELLCHECK_DIR}/american.zlx)
  file(WRITE "${QRV_SPELLCHECK_DIR}/American English word list.qsc"
       "[General]\r\nLanguage=1033\r\n[Fixed Lexicons]\r\nCount=1\r\nLexicon1=american.zlx\r\n[Editable Lexicons]\r\nCount=0\r\n")
  list(APPEND QRV_SPELLCHECK_PAYLOAD "Spellcheck\\american.zlx=${QRV_SPELLCHECK_DIR}/american.zlx"
       "Spellcheck\\American English word list.qsc=${QRV_SPELLCHECK_DIR}/American English word list.qsc")
  # The word completion of the spellchecker serving English starts from the
  # same word list.
  if(EXISTS "${QRV_SPELLCHECK_DIR}/English (United States).qsc")
    add_executable(make-zarizaraz-cache tools/MakeZarizArazCache.cpp)
    qrv_link_program(make-zarizaraz-cache)
    add_custom_command(OUTPUT "${QRV_SPELLCHECK_DIR}/English (United States).cache"
      COMMAND make-zarizaraz-cache 1033 ${QRV_WORD_LIST} ${PROJECT_SOURCE_DIR}/resources/source/CompletionCounts_en.txt
              "${QRV_SPELLCHECK_DIR}/English (United States).cache"
      DEPENDS make-zarizaraz-cache ${QRV_WORD_LIST} ${PROJECT_SOURCE_DIR}/resources/source/CompletionCounts_en.txt
      COMMENT "Building the English word-completion cache"
      VERBATIM)
    list(APPEND spell_outputs "${QRV_SPELLCHECK_DIR}/English (United States).cache")
    list(APPEND QRV_SPELLCHECK_PAYLOAD
         "Spellcheck\\English (United States).cache=${QRV_SPELLCHECK_DIR}/English (United States).cache")
  endif()
else()
  message(STATUS "No word list ${QRV_WORD_LIST}: the packed English lexicon is not built")
endif()
add_custom_target(spellcheckers ALL DEPENDS ${spell_outputs})
