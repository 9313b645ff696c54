# Runs the built `runner` the way a player and CI do and checks what it leaves.
#   cmake -DRUNNER=<path> -DWORK=<scratch dir> -P RunnerSmoke.cmake
function(expect_run code)
    execute_process(COMMAND ${RUNNER} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
        ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc STREQUAL "${code}")
        message(FATAL_ERROR "runner ${ARGN}: exit ${rc}, wanted ${code}\n${out}${err}")
    endif()
    set(out "${out}" PARENT_SCOPE)
    set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_match text regex what)
    if(NOT text MATCHES "${regex}")
        message(FATAL_ERROR "${what}: '${regex}' not found in:\n${text}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK})

expect_run(0 --help)
expect_match("${out}" "usage: runner.*--headless.*--frames N.*--data-dir DIR.*--fixed-dt S.*--help"
    "--help")

foreach(bad "--bogus" "--frames;x" "--frames" "--frames;-1" "--fixed-dt;0" "--fixed-dt;nan"
        "--fixed-dt;5" "--fixed-dt;1e-50" "--fixed-dt;1e-40" "--headless=yes"
        "--frames;0;--screenshot;${WORK}/none.png" "--screenshot;${WORK}/none.png;--frames=0"
        "--bot;--bot-skill;expert" "--bot-skill;human" "--bot-seed;3" "--bot;--bot-seed;-1"
        "--from-level;0" "--bot;--results-csv;${WORK}/rows.csv")
    expect_run(2 ${bad})
    expect_match("${err}" "usage: runner" "${bad}")
endforeach()
# A results file that cannot be written stops the run before it starts.
expect_run(2 --headless --bot --levels 1 --data-dir ${WORK}/csv --results-csv ${WORK}/no/dir/rows.csv)
expect_match("${err}" "--results-csv .*cannot write" "unwritable --results-csv")
if(EXISTS ${WORK}/none.png)
    message(FATAL_ERROR "a refused --screenshot run still wrote its file")
endif()

# A headless run makes its data folder, its log and its store, and stops when told.
expect_run(0 --headless --frames 30 --fixed-dt 0.02 --data-dir ${WORK}/data)
expect_match("${out}" "stopped after 30 frames" "--frames 30")
foreach(f runner.log prefs.sqlite)
    if(NOT EXISTS ${WORK}/data/${f})
        message(FATAL_ERROR "a headless run left no ${f} in its data folder")
    endif()
endforeach()
file(READ ${WORK}/data/runner.log log)
expect_match("${log}" "stopped after 30 frames" "runner.log")

# A store file that is not a database: the run goes on and the file is kept aside.
file(WRITE ${WORK}/data/prefs.sqlite "this is not a database, and it must not be lost")
expect_run(0 --headless --frames 1 --data-dir ${WORK}/data)
expect_match("${out}" "moved it to" "bad store")
file(GLOB moved ${WORK}/data/prefs.sqlite.bad-*)
list(LENGTH moved n)
if(NOT n EQUAL 1)
    message(FATAL_ERROR "expected one moved-aside store file, found: ${moved}")
endif()
file(READ ${moved} kept)
expect_match("${kept}" "^this is not a database, and it must not be lost$" "moved file")
file(READ ${WORK}/data/runner.previous.log previous)
expect_match("${previous}" "stopped after 30 frames" "runner.previous.log")

# A second runner on a folder another one owns (here `flock` holds its lock) says
# so, exits with status 3 and leaves the store and the log alone.
file(READ ${WORK}/data/runner.log logBefore)
file(SHA256 ${WORK}/data/prefs.sqlite storeBefore)
execute_process(COMMAND flock ${WORK}/data/runner.lock ${RUNNER} --headless --frames 5
        --data-dir ${WORK}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 3)
    message(FATAL_ERROR "a second runner on an owned folder: exit ${rc}, wanted 3\n${out}${err}")
endif()
expect_match("${err}" "the data folder .* is in use by another runner" "folder in use")
file(READ ${WORK}/data/runner.log logAfter)
file(SHA256 ${WORK}/data/prefs.sqlite storeAfter)
if(NOT logAfter STREQUAL logBefore OR NOT storeAfter STREQUAL storeBefore)
    message(FATAL_ERROR "a second runner touched the owner's log or store")
endif()

# --dump-level reads the store only for a level the command line does not give, and
# then as a runner does: refused (status 3) on a folder another runner owns, and it
# never writes the folder's store. Given both levels it needs nothing of the folder.
execute_process(COMMAND flock ${WORK}/data/runner.lock ${RUNNER} --dump-level 3
        --data-dir ${WORK}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 3 OR NOT out STREQUAL "")
    message(FATAL_ERROR "--dump-level on an owned folder: exit ${rc}, wanted 3\n${out}${err}")
endif()
expect_match("${err}" "the data folder .* is in use by another runner" "dump on an owned folder")
execute_process(COMMAND flock ${WORK}/data/runner.lock ${RUNNER} --dump-level 3
        --starting-level 1 --shield-level 1 --data-dir ${WORK}/data
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "--dump-level with both levels on an owned folder: exit ${rc}\n${err}")
endif()
expect_match("${out}" "^{\"level\": ?3," "dump with both levels")
expect_run(0 --dump-level 3 --data-dir ${WORK}/data)
file(SHA256 ${WORK}/data/prefs.sqlite storeAfterDump)
if(NOT storeAfterDump STREQUAL storeBefore OR EXISTS ${WORK}/data/prefs.sqlite-wal
        OR EXISTS ${WORK}/data/prefs.sqlite-shm)
    message(FATAL_ERROR "--dump-level wrote the store or left files beside it")
endif()
# A store that is not a database stays where it is; a folder without one gets none.
file(MAKE_DIRECTORY ${WORK}/dump-bad ${WORK}/dump-fresh)
file(WRITE ${WORK}/dump-bad/prefs.sqlite "not a database either")
expect_run(0 --dump-level 2 --data-dir ${WORK}/dump-bad)
expect_run(0 --dump-level 2 --data-dir ${WORK}/dump-fresh)
file(GLOB left RELATIVE ${WORK} ${WORK}/dump-bad/* ${WORK}/dump-fresh/*)
if(NOT left STREQUAL "dump-bad/prefs.sqlite;dump-bad/runner.lock")
    message(FATAL_ERROR "--dump-level left in its data folders: ${left}")
endif()
file(READ ${WORK}/dump-bad/prefs.sqlite kept)
expect_match("${kept}" "^not a database either$" "bad store after --dump-level")

# A script that is not a regular file, a recording with nowhere to go: status 2 at
# once, with the reason.
expect_run(2 --headless --input-script /dev/zero --data-dir ${WORK}/data)
expect_match("${err}" "--input-script /dev/zero: /dev/zero is not a regular file" "/dev/zero script")
expect_run(2 --headless --record-input /dev/full --data-dir ${WORK}/data)
expect_match("${err}" "--record-input /dev/full: cannot write /dev/full \\(not a regular file"
    "/dev/full recording")
expect_run(2 --headless --record-input ${WORK}/no/such/rec.json --data-dir ${WORK}/data)
expect_match("${err}" "\\(No such file or directory\\)" "recording in a missing folder")

# A closed terminal, SIGUSR1, or a closed pipe on the output end the run between two
# frames with the recording written, as SIGTERM does. --foreground: without it timeout
# signals the runner and then its whole group, so the runner gets the signal twice,
# and a second stop signal is meant to end it at once.
foreach(sig HUP USR1)
    file(REMOVE ${WORK}/rec-${sig}.json)
    execute_process(COMMAND timeout --foreground --preserve-status -s ${sig} 2 ${RUNNER} --headless --bot
            --record-input ${WORK}/rec-${sig}.json --data-dir ${WORK}/data-${sig}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    expect_match("${out}" "runner: stopping on SIG${sig}.*input recorded to" "SIG${sig}")
    file(READ ${WORK}/rec-${sig}.json rec LIMIT 40)
    expect_match("${rec}" "^\\[\n  {\"frame\": " "recording written on SIG${sig}")
endforeach()
execute_process(COMMAND ${RUNNER} --headless --bot --levels 100000
        --record-input ${WORK}/rec-PIPE.json --data-dir ${WORK}/data-PIPE
    COMMAND sed "/^level 1:/q"
    OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
file(READ ${WORK}/data-PIPE/runner.log log)
expect_match("${log}" "runner: stopping on SIGPIPE.*input recorded to" "SIGPIPE")
file(READ ${WORK}/rec-PIPE.json rec LIMIT 40)
expect_match("${rec}" "^\\[\n  {\"frame\": " "recording written on SIGPIPE")

# The window: bad sizes are refused; without a display a windowed run says so in
# one line and suggests --headless; with one (CI runs this under xvfb-run too) it
# opens, draws and writes the screenshot.
foreach(bad "--window;10x10" "--window;540" "--window;x960" "--window;540x960x2" "--screenshot;")
    expect_run(2 ${bad})
endforeach()
if("$ENV{DISPLAY}" STREQUAL "" AND "$ENV{WAYLAND_DISPLAY}" STREQUAL "")
    expect_run(1 --frames 1 --data-dir ${WORK}/data)
    expect_match("${err}" "cannot open a window.*--headless" "windowed run without a display")
else()
    expect_run(0 --frames 5 --window 360x640 --screenshot ${WORK}/shot.png --data-dir ${WORK}/data)
    file(READ ${WORK}/shot.png head LIMIT 24 HEX)
    # PNG signature, then the IHDR width 360 (0x168) and height 640 (0x280).
    expect_match("${head}" "^89504e470d0a1a0a0000000d4948445200000168" "screenshot header")
    # --timings: the start-up steps and the first frame; the second launch takes the
    # font atlas from the cache the first one left in the data folder.
    expect_run(0 --frames 2 --timings --data-dir ${WORK}/data)
    expect_match("${out}${err}" "timings: font atlas \\(from the cache\\).*timings: first frame shown [0-9.]+ ms after start"
        "--timings")
    # No font file: one log line, and the game runs on without text.
    file(MAKE_DIRECTORY ${WORK}/no-assets)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env TAVRIK_ASSETS=${WORK}/no-assets
        ${RUNNER} --frames 3 --data-dir ${WORK}/data
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "a run without the font failed: ${rc}\n${out}${err}")
    endif()
    expect_match("${out}" "Font: cannot open .*DejaVuSans-Bold.ttf" "missing font")
endif()

file(REMOVE_RECURSE ${WORK})
