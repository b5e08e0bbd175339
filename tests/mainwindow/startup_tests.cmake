quelta_add_test(tst_vocabularies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vocabularies.cpp
  LIBS quelta_codecs)
quelta_add_test(tst_startup_codecs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup_codecs.cpp
  LIBS quelta_codecs)
set_target_properties(tst_vocabularies tst_startup_codecs PROPERTIES AUTOMOC ON)

# Startup against the simulated box, with either form.
quelta_add_window_test(tst_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
  LIBS quelta_boxsim_inprocess)

# The refresh's and the status readout's decoders, as tables of page bytes.
quelta_add_test(tst_settings_decoders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_decoders.cpp
  LIBS quelta_codecs)
quelta_add_test(tst_status_decoders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_status_decoders.cpp
  LIBS quelta_codecs)
set_target_properties(tst_settings_decoders tst_status_decoders PROPERTIES AUTOMOC ON)
