# Puts the Emscripten module and the worker's script in one function, kestromEngine, whose source
# the page starts as a worker: a page opened from a file may run a script of its own folder but
# not start a worker from it.
file(READ ${ENGINE} engine)
file(READ ${WORKER} worker)
file(WRITE ${OUT} "// kestrom's engine, made by make web: the profiler's core in WebAssembly and \
the worker that runs it.\nfunction kestromEngine() {\n${engine}\n${worker}\n}\n")
