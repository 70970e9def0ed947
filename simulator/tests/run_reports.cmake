# Runs `termsim run` with every report option on a passing and a failing
# script in parallel, and checks the exit status, the JUnit XML, the JSON and
# the artifacts; then a wrong script (exit status 2) and --fail-fast.
#   cmake -DTERMSIM=… -DEMULATOR=… -DSCRIPTS=<folder> -DOUT=<folder> -P run_reports.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})

# Fails with the message unless the condition, written as if() takes it, holds.
function(check condition message)
  cmake_language(EVAL CODE "if(NOT (${condition}))\n message(FATAL_ERROR [[${message}]])\nendif()")
endfunction()

function(run_termsim expected_status)
  execute_process(COMMAND ${EMULATOR} ${TERMSIM} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "termsim ${ARGN} exited with ${status}, not ${expected_status}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# ---- two scripts in parallel, every report -------------------------------------
run_termsim(1 run --rate 100 --jobs 2 --junit ${OUT}/results.xml --json ${OUT}/results.json
            --artifacts ${OUT}/artifacts ${SCRIPTS}/passing.tsim ${SCRIPTS}/failing.tsim)
string(FIND "${out}" "== ${SCRIPTS}/passing.tsim" passing_at)
string(FIND "${out}" "== ${SCRIPTS}/failing.tsim" failing_at)
check("passing_at GREATER -1 AND failing_at GREATER passing_at" "each script's output whole, in the order given")
check("out MATCHES \"4 passed, 2 failed in 2 scripts\"" "one summary over both scripts")

# JUnit: a test case per script; a failure per failed expectation, with file:line, expected and found.
file(READ ${OUT}/results.xml xml)
check("xml MATCHES \"<testsuites name=\\\"termsim\\\" tests=\\\"2\\\" failures=\\\"1\\\" errors=\\\"0\\\"\"" "suite counts")
check("xml MATCHES \"<testcase classname=\\\"termsim\\\" name=\\\"passing.tsim\\\" [^>]*/>\"" "passing case without failures")
check("xml MATCHES \"failing.tsim:4: expected a log line containing &quot;never &lt;written&gt; &amp; &apos;quoted&apos;&quot;\"" "failure escaped, with file:line")
check("xml MATCHES \"expected: [^<]*&#10;found: \"" "expected and found apart")
check("xml MATCHES \"failing.tsim:5: expected ProofApp.exe to have exited with 0\"" "second failure")
string(REGEX MATCHALL "<failure " failures "${xml}")
list(LENGTH failures failure_count)
check("failure_count EQUAL 2" "two failures, found ${failure_count}")

# JSON: every expectation with its line, result and message.
file(READ ${OUT}/results.json json)
string(JSON status GET "${json}" status)
string(JSON scripts LENGTH "${json}" scripts)
check("status EQUAL 1 AND scripts EQUAL 2" "JSON status and scripts")
string(JSON results LENGTH "${json}" scripts 1 results)
check("results EQUAL 4" "four expectations of failing.tsim, found ${results}")
string(JSON line GET "${json}" scripts 1 results 1 line)
string(JSON result GET "${json}" scripts 1 results 1 result)
string(JSON expected GET "${json}" scripts 1 results 1 expected)
check("line EQUAL 4 AND result STREQUAL failed" "line 4 failed")
check("expected STREQUAL \"a log line containing \\\"never <written> & 'quoted'\\\"\"" "expected side unescaped: ${expected}")
string(JSON result GET "${json}" scripts 0 results 0 result)
check("result STREQUAL passed" "passing.tsim's first expectation passed")

# Artifacts for each failed expectation, named after the script and line; none for the passing one.
foreach(line 4 5)
  foreach(suffix .png .windows.txt .log.txt)
    check("EXISTS ${OUT}/artifacts/failing-${line}${suffix}" "artifact failing-${line}${suffix}")
  endforeach()
endforeach()
file(READ ${OUT}/artifacts/failing-4.windows.txt windows)
check("windows MATCHES \"DesktopExplorerWindow \\\"Desktop\\\"\"" "the window tree")
file(READ ${OUT}/artifacts/failing-4.log.txt log)
check("log MATCHES \"ProofApp.exe: ProofApp: mutex first\"" "the log's last lines")
file(GLOB passing_artifacts ${OUT}/artifacts/passing-*)
check("NOT passing_artifacts" "no artifacts for a passing script")

# ---- a wrong script is exit status 2; --fail-fast stops at the first failure ----
run_termsim(2 run --rate 100 ${SCRIPTS}/wrong.tsim ${SCRIPTS}/passing.tsim)
check("out MATCHES \"wrong.tsim:3: unknown command .frobnicate.\"" "the unknown command named")
run_termsim(1 run --rate 100 --fail-fast --json ${OUT}/fast.json ${SCRIPTS}/failing.tsim)
file(READ ${OUT}/fast.json json)
string(JSON results LENGTH "${json}" scripts 0 results)
check("results EQUAL 2" "--fail-fast ran up to the first failure, found ${results} results")
run_termsim(2 run --rate 100 ${SCRIPTS}/missing.tsim)
