# The sample workbooks: the committed csv data of resources/samples (written by make_sample_data.py)
# turned into xlsx workbooks by vello-batch, into <build>/samples, which the help pages link to, and
# one SPSS data file.
set(VELLO_SAMPLE_NAMES sdt-study fuzzy-study lens-study lens-judges-study lens-judges-rows roc-study
  memory-study)
set(VELLO_SAMPLE_OUT ${CMAKE_BINARY_DIR}/samples)
set(VELLO_SAMPLE_FILES)
foreach(name ${VELLO_SAMPLE_NAMES})
  set(source ${CMAKE_SOURCE_DIR}/resources/samples/${name}.csv)
  set(out ${VELLO_SAMPLE_OUT}/${name}.xlsx)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLO_SAMPLE_OUT}
    COMMAND $<TARGET_FILE:vello-batch> recalc ${source} -o ${out}
    DEPENDS ${source} vello-batch
    COMMENT "Writing the sample workbook ${name}.xlsx"
    VERBATIM)
  list(APPEND VELLO_SAMPLE_FILES ${out})
endforeach()
# The signal detection study as an SPSS data file too (written by PSPP, sdt-study.sps), as it comes
# from a statistics program.
add_custom_command(OUTPUT ${VELLO_SAMPLE_OUT}/sdt-study.sav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELLO_SAMPLE_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/samples/sdt-study.sav ${VELLO_SAMPLE_OUT}
  DEPENDS ${CMAKE_SOURCE_DIR}/resources/samples/sdt-study.sav
  COMMENT "Copying the sample data file sdt-study.sav"
  VERBATIM)
list(APPEND VELLO_SAMPLE_FILES ${VELLO_SAMPLE_OUT}/sdt-study.sav)
add_custom_target(vello_samples ALL DEPENDS ${VELLO_SAMPLE_FILES})
