# The widget-free codecs and vocabularies of the configuration window: no form,
# no device, so tests drive them with tables of record bytes.
add_library(quelta_codecs STATIC
  ${CMAKE_CURRENT_LIST_DIR}/vocabularies.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edid_table_names.cpp
  ${CMAKE_CURRENT_LIST_DIR}/edid_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hex_byte_list_format.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hex_byte_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/hdr_infoframe.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_encoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/page_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/record_decoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/setting_values.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_access.cpp
  ${CMAKE_CURRENT_LIST_DIR}/config_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_decoders.cpp
  ${CMAKE_CURRENT_LIST_DIR}/status_decoders.cpp)
target_include_directories(quelta_codecs PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(quelta_codecs PUBLIC Qt6::Core)
