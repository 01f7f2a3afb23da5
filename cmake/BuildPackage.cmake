# Runs the content generators over the staged production, then packs it.
# Variables: HOST_TOOLS, STAGE, OUTPUT, WINE, WINEPREFIX, BIN.
# Each generator is a host tool kv_<name> that takes the stage folder as its only argument and adds files to it.
foreach(generator IN ITEMS musicgen)
  if(EXISTS ${HOST_TOOLS}/kv_${generator})
    execute_process(COMMAND ${HOST_TOOLS}/kv_${generator} ${STAGE} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "kv_${generator} failed (${rc})")
    endif()
  endif()
endforeach()
if(NOT EXISTS ${HOST_TOOLS}/kv_packer)
  message(FATAL_ERROR "kv_packer was not built (${HOST_TOOLS})")
endif()
execute_process(COMMAND ${HOST_TOOLS}/kv_packer ${STAGE} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "kv_packer failed (${rc})")
endif()
