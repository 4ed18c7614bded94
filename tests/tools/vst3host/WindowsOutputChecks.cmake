# The Windows offline host under wine: its own writer makes WAV files only, so
# any other output type is refused, and so is an output that is the input file
# under another name or through a link; a refusal exits with 2, writes nothing
# and leaves the input's bytes as they were.
#   cmake -DHOST=tp_vst3host.exe -DRUN=wine-run.sh -DWORK=dir -P WindowsOutputChecks.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sub)

# run(<expected exit code> <text the output must hold> args...)
function(run expected says)
  execute_process(COMMAND ${RUN} ${HOST} ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "exit ${rc}, not ${expected}: ${ARGN}\n${out}\n${err}")
  endif()
  string(FIND "${out}${err}" "${says}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "'${says}' not in the output of ${ARGN}:\n${out}\n${err}")
  endif()
endfunction()

# The demo signal as input; the extension's case does not matter.
run(0 "wrote" --make-demo-signal ${WORK}/in.WAV)
file(RENAME ${WORK}/in.WAV ${WORK}/in.wav)
file(SHA256 ${WORK}/in.wav before)
file(CREATE_LINK ${WORK}/in.wav ${WORK}/hard.wav)
file(CREATE_LINK ${WORK}/in.wav ${WORK}/link.wav SYMBOLIC)

foreach(out out.flac out.aiff out)
  run(2 "writes WAV files only" ${WORK}/in.wav ${WORK}/${out})
  if(EXISTS ${WORK}/${out})
    message(FATAL_ERROR "a refused output was written: ${out}")
  endif()
endforeach()
run(2 "writes WAV files only" --make-demo-signal ${WORK}/demo.flac)
if(EXISTS ${WORK}/demo.flac)
  message(FATAL_ERROR "a refused demo signal was written")
endif()

foreach(same ${WORK}/in.wav ./in.wav ${WORK}/sub/../in.wav ${WORK}/hard.wav ${WORK}/link.wav)
  run(2 "is the input file" in.wav ${same})
  file(SHA256 ${WORK}/in.wav after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "the input was changed by the output ${same}")
  endif()
endforeach()
message(STATUS "refused: out.flac, out.aiff, no extension, the demo as .flac, the input as output by name, path, hard and symbolic link")
