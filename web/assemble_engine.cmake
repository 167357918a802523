# Puts the Emscripten module, pdf.js and the worker's script in one function, kestromEngine, whose
# source the page starts as a worker: a page opened from a file may run a script of its own folder
# but not start a worker from it. pdf.js runs its own worker's code in this worker (a "fake
# worker", which it sets up when pdfjsWorker is defined); that code would also answer messages on
# the worker's own port when it finds itself in a worker, so it is shown none.
file(READ ${ENGINE} engine)
file(READ ${WORKER} worker)
file(READ ${PDFJS} pdfjs)
file(READ ${PDFJS_WORKER} pdfjsworker)
file(WRITE ${OUT} "// kestrom's engine, made by make web: the profiler's core in WebAssembly, pdf.js \
(Apache-2.0, see pdf.js-LICENSE.txt) and the worker that runs them.\nfunction kestromEngine() {\n\
${pdfjs}\n(function (self) {\n${pdfjsworker}\n})(undefined);\n${engine}\n${worker}\n}\n")
