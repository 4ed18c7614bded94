# The demo rendered through the Windows module, by the Windows offline host
# under wine, against the same render by the Linux host and module: both with
# 64-bit samples, compared sample by sample.
#   cmake -DLINUX_HOST=... -DWINDOWS_HOST=... -DRUN=wine-run.sh -DWORK=dir -DTOLERANCE=1e-9 -P WindowsRender.cmake
file(MAKE_DIRECTORY ${WORK})
# The settings of ./dev demo: the band on the swelling tone.
set(settings --set Frequency=1000 --set Gain=-12 --set Q=2 --set Threshold=-20 "--set" "Auto speed=0"
             --set Speed=100 --double --out-format f64)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${LINUX_HOST} --make-demo-signal ${WORK}/demo-in.wav)
run(${LINUX_HOST} ${WORK}/demo-in.wav ${WORK}/linux.wav ${settings})
run(${RUN} ${WINDOWS_HOST} ${WORK}/demo-in.wav ${WORK}/windows.wav ${settings})
run(${LINUX_HOST} --compare ${WORK}/linux.wav ${WORK}/windows.wav --tolerance ${TOLERANCE})
message(STATUS "${last_output}")
