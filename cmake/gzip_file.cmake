# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip_file.cmake
# Compresses as Debian wants its documentation: best compression, and
# neither the file's name nor its time in the header (gzip -9n), so that two
# builds give the same bytes.
execute_process(COMMAND gzip -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "gzip -9n ${INPUT} failed: ${status}")
endif()
