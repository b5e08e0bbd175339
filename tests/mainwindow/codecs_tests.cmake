quelta_add_test(tst_vocabularies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vocabularies.cpp
  LIBS quelta_codecs)
quelta_add_test(tst_startup_codecs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup_codecs.cpp
  LIBS quelta_codecs)
set_target_properties(tst_vocabularies tst_startup_codecs PROPERTIES AUTOMOC ON)
