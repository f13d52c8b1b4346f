# Refuses a filter object with an absolute relocation or data of its own: the
# filter runs at whatever address the rewriter puts it, so it may hold only
# relative references, all within its code.
#   cmake -DREADELF=arm-linux-gnueabi-readelf -DOBJECT=file.o -P check_filter.cmake
execute_process(COMMAND ${READELF} -rW ${OBJECT} OUTPUT_VARIABLE relocs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${READELF} -r ${OBJECT} failed")
endif()
string(REGEX MATCHALL "R_ARM_[A-Z0-9_]+" types "${relocs}")
foreach(t IN LISTS types)
  if(NOT t MATCHES "^R_ARM_(CALL|JUMP24|REL32|PC24)$")
    message(FATAL_ERROR "${OBJECT}: relocation ${t}: the filter must be position independent")
  endif()
endforeach()
execute_process(COMMAND ${READELF} -SW ${OBJECT} OUTPUT_VARIABLE sections)
if(sections MATCHES "\\.(rodata|data|bss)[^ ]* +(PROGBITS|NOBITS) +[0-9a-f]+ +[0-9a-f]+ +0*[1-9a-f]")
  message(FATAL_ERROR "${OBJECT}: the filter must have no data of its own")
endif()
