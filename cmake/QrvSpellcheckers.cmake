# The spellcheckers installed with the program, in Spellcheck/ beside it:
# a Hunspell spellchecker for each of the system's Hunspell dictionaries
# listed below (the ".aff" and ".dic" files linked into the folder, a
# ".qsc" descriptor naming them), and one packed lexicon of the program's
# own kind built from the system's American English word list by
# tools/PackLexicon.cpp, from which tools/MakeZarizArazCache.cpp also
# builds the English word-completion cache, each word counted as often as
# resources/source/CompletionCounts_en.txt says it is used; the German,
# French and Spanish spellcheckers' caches come from the system's word
# lists of those languages, every word counted once. Of two spellcheckers of one language the one whose
# descriptor sorts last serves it: English text is checked by Hunspell.
# QRV_SPELLCHECK_PAYLOAD lists them as the installer's payload records
# ("Spellcheck\NAME=PATH").

set(QRV_SPELLCHECK_DIR ${CMAKE_BINARY_DIR}/Spellcheck)
set(QRV_HUNSPELL_DIR /usr/share/hunspell CACHE PATH "The system's Hunspell dictionaries")
set(QRV_WORD_LIST /usr/share/dict/american-english CACHE FILEPATH "The word list of the packed English lexicon")
set(QRV_WORD_LIST_DIR /usr/share/dict CACHE PATH "The system's word lists of the other languages")
file(MAKE_DIRECTORY ${QRV_SPELLCHECK_DIR})

add_executable(pack-lexicon tools/PackLexicon.cpp)
qrv_link_program(pack-lexicon)

set(spell_outputs "")
set(QRV_SPELLCHECK_PAYLOAD "")
# LANGID, dictionary name, descriptor name.
foreach(entry "1033;en_US;English (United States)" "1031;de_DE;German (Germany)" "1036;fr_FR;French (France)"
              "3082;es_ES;Spanish (Spain)")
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
else()
  message(STATUS "No word list ${QRV_WORD_LIST}: the packed English lexicon is not built")
endif()

# The word-completion caches of the Hunspell spellcheckers: descriptor,
# LANGID, word list, counts file ("-": every word once).
add_executable(make-zarizaraz-cache tools/MakeZarizArazCache.cpp)
qrv_link_program(make-zarizaraz-cache)
foreach(entry
    "English (United States);1033;${QRV_WORD_LIST};${PROJECT_SOURCE_DIR}/resources/source/CompletionCounts_en.txt"
    "German (Germany);1031;${QRV_WORD_LIST_DIR}/ngerman;-"
    "French (France);1036;${QRV_WORD_LIST_DIR}/french;-"
    "Spanish (Spain);3082;${QRV_WORD_LIST_DIR}/spanish;-")
  list(GET entry 0 title)
  list(GET entry 1 langid)
  list(GET entry 2 words)
  list(GET entry 3 counts)
  if(NOT EXISTS "${QRV_SPELLCHECK_DIR}/${title}.qsc" OR NOT EXISTS ${words})
    message(STATUS "No spellchecker or no word list ${words}: no ${title} word-completion cache")
    continue()
  endif()
  set(counts_dep "")
  if(NOT counts STREQUAL "-")
    set(counts_dep ${counts})
  endif()
  add_custom_command(OUTPUT "${QRV_SPELLCHECK_DIR}/${title}.cache"
    COMMAND make-zarizaraz-cache ${langid} ${words} ${counts} "${QRV_SPELLCHECK_DIR}/${title}.cache"
    DEPENDS make-zarizaraz-cache ${words} ${counts_dep}
    COMMENT "Building the ${title} word-completion cache"
    VERBATIM)
  list(APPEND spell_outputs "${QRV_SPELLCHECK_DIR}/${title}.cache")
  list(APPEND QRV_SPELLCHECK_PAYLOAD "Spellcheck\\${title}.cache=${QRV_SPELLCHECK_DIR}/${title}.cache")
endforeach()
add_custom_target(spellcheckers ALL DEPENDS ${spell_outputs})
