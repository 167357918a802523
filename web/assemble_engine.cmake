# Puts the Emscripten module, pdf.js and the worker's script in one function, kestromEngine, whose
# source the page starts as a worker: a page opened from a file may run a script of its own folder
# but not start a worker from it.
# pdf.js rides along as the bytes of its script in a string (kestromPdfjs), which the worker runs
# only when the first PDF comes, so that the page starts nearly as fast as without it: its bytes
# past ASCII are written as \xHH escapes, which keeps the whole source one byte a character for
# the browser. Its own worker's code runs in this worker too (a "fake worker", which pdf.js sets
# up when pdfjsWorker is defined); that code would also answer messages on the worker's own port
# when it finds itself in a worker, so it is shown none.
file(READ ${ENGINE} engine)
file(READ ${WORKER} worker)
file(READ ${PDFJS} pdfjs)
file(READ ${PDFJS_WORKER} pdfjsworker)
set(pdfjs "${pdfjs}\n(function (self) {\n${pdfjsworker}\n})(undefined);\n")
# A template literal of it: backslashes, backquotes and "${" escaped, then the bytes past ASCII.
string(REPLACE "\\" "\\\\" pdfjs "${pdfjs}")
string(REPLACE "`" "\\`" pdfjs "${pdfjs}")
string(REPLACE "\${" "\\\${" pdfjs "${pdfjs}")
set(digits 0 1 2 3 4 5 6 7 8 9 A B C D E F)
foreach(high RANGE 8 15)
  list(GET digits ${high} h)
  foreach(low RANGE 0 15)
    list(GET digits ${low} l)
    math(EXPR code "${high} * 16 + ${low}")
    string(ASCII ${code} byte)
    string(REPLACE "${byte}" "\\x${h}${l}" pdfjs "${pdfjs}")
  endforeach()
endforeach()
file(WRITE ${OUT} "// kestrom's engine, made by make web: the profiler's core in WebAssembly, pdf.js \
(Apache-2.0, see pdf.js-LICENSE.txt) and the worker that runs them.\nfunction kestromEngine() {\n\
const kestromPdfjs = `${pdfjs}`;\n${engine}\n${worker}\n}\n")
