quelta_add_test(tst_vocabularies
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_vocabularies.cpp
  LIBS quelta_codecs)
quelta_add_test(tst_startup_codecs
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup_codecs.cpp
  LIBS quelta_codecs)
set_target_properties(tst_vocabularies tst_startup_codecs PROPERTIES AUTOMOC ON)

quelta_add_test(tst_startup
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
  LIBS quelta_mainwindow quelta_boxsim_inprocess)
set_target_properties(tst_startup PROPERTIES AUTOMOC ON)
target_include_directories(tst_startup PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# The refresh's and the status readout's decoders, as tables of page bytes.
quelta_add_test(tst_settings_decoders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_settings_decoders.cpp
  LIBS quelta_codecs)
quelta_add_test(tst_status_decoders
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_status_decoders.cpp
  LIBS quelta_codecs)
set_target_properties(tst_settings_decoders tst_status_decoders PROPERTIES AUTOMOC ON)

# QUELTA-GUI-200 starts against the simulated box as QUELTA-GUI does.
quelta_add_test(tst_startup_200
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startup.cpp
  LIBS quelta_mainwindow200 quelta_boxsim_inprocess)
set_target_properties(tst_startup_200 PROPERTIES AUTOMOC ON)
target_include_directories(tst_startup_200 PRIVATE ${PROJECT_SOURCE_DIR}/tests)
