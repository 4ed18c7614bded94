# The demo rendered through a Windows module, by the Windows offline host
# under wine, against the same render by the Linux host and module, compared
# sample by sample.
#   cmake -DLINUX_HOST=... -DWINDOWS_HOST=... -DRUN=wine-run.sh -DWORK=dir -DTOLERANCE=1e-9
#         [-DFORMAT=aax -DWINDOWS_PLUGIN=bundle] -P WindowsRender.cmake
# VST3 (the default): the hosts' default bundles with 64-bit samples. AAX: the
# Windows bundle WINDOWS_PLUGIN against the Linux AAX bundle built beside the
# Linux host, with the 32-bit samples of the AAX render (written as 64-bit files).
file(MAKE_DIRECTORY ${WORK})
# The settings of ./dev demo: the band on the swelling tone.
set(settings --set Frequency=1000 --set Gain=-12 --set Q=2 --set Threshold=-20 "--set" "Auto speed=0"
             --set Speed=100 --out-format f64)
set(linux_settings ${settings})
set(windows_settings ${settings})
if(FORMAT STREQUAL "aax")
  get_filename_component(linux_build ${LINUX_HOST} DIRECTORY)
  get_filename_component(linux_build ${linux_build}/../.. ABSOLUTE)
  list(APPEND linux_settings --plugin ${linux_build}/TarlixPlumo.aaxplugin)
  list(APPEND windows_settings --plugin ${WINDOWS_PLUGIN})
else()
  list(APPEND linux_settings --double)
  list(APPEND windows_settings --double)
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}\n${err}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

run(${LINUX_HOST} --make-demo-signal ${WORK}/demo-in.wav)
run(${LINUX_HOST} ${WORK}/demo-in.wav ${WORK}/linux.wav ${linux_settings})
run(${RUN} ${WINDOWS_HOST} ${WORK}/demo-in.wav ${WORK}/windows.wav ${windows_settings})
run(${LINUX_HOST} --compare ${WORK}/linux.wav ${WORK}/windows.wav --tolerance ${TOLERANCE})
message(STATUS "${last_output}")
