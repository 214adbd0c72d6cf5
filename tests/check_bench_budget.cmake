# A benchmark whose step misses its budget ends with 1 and says "OVER"; within its budgets it
# ends with 0.
#   cmake -DBENCH=<posting_bench> -P check_bench_budget.cmake
function(run_bench scale)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen KESTOVA_BENCH_BUDGET_SCALE=${scale}
    "${BENCH}" 20 RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc "${rc}" PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

run_bench(0)
if(NOT rc EQUAL 1 OR NOT out MATCHES "OVER")
  message(FATAL_ERROR "Missed budgets ended with ${rc}:\n${out}")
endif()
run_bench(10000)
if(NOT rc EQUAL 0 OR out MATCHES "OVER")
  message(FATAL_ERROR "Budgets kept ended with ${rc}:\n${out}")
endif()
