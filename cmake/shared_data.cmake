# The real CMS data the realdata tests and the benchmarks read, in the shared data folder beside
# the clone. Without it those tests skip; the configure step says so in one line instead of
# letting them pass by unnoticed.
#
#   include(shared_data)  ->  ORX_SHARED_DATA, and the line when the data is missing
#   cmake -DORX_SHARED_DATA=DIR -P cmake/shared_data.cmake  ->  the same check alone

if(NOT DEFINED ORX_SHARED_DATA)
  get_filename_component(ORX_SHARED_DATA "${CMAKE_CURRENT_LIST_DIR}/../../shared/data" ABSOLUTE)
endif()
if(NOT EXISTS "${ORX_SHARED_DATA}/cms" OR NOT EXISTS "${ORX_SHARED_DATA}/cdc")
  message(NOTICE "realdata tests skipped: no CMS data in ${ORX_SHARED_DATA} "
                 "(the shared data folder beside the clone)")
endif()
